// A merging pass on several threads makes its join attempts ahead of the scan: the joins, the
// text, the regions and the index lists must be those of one thread.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "merge/region_reduce.h"
#include "support/interval_region.h"
#include "support/models.h"

namespace tessela {
namespace {

using testing::interval;
using testing::intervalSystem;

// The exploration's regions of a model, unmerged and without the box rows.
PwaSystem explored(const testing::TestModel& m) {
  std::ostringstream sink;
  EmbeddedHost host(sink, sink);
  Array options = Array::record();
  options.setField("merge", Array::text("none"));
  options.setField("bounds", Array::scalar(0));
  return pwaFromArray(gateway::callTessela(host, 1,
                                           {mldToArray(m.S), Array::column(m.xmax),
                                            Array::column(m.umax), options})
                          .front());
}

template <class M>
bool identical(const M& a, const M& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() && a == b;
}

// The first line where two texts part, for a short failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(sa, la));
    const bool moreB = static_cast<bool>(std::getline(sb, lb));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || la != lb)
      return "line " + std::to_string(line) + ": \"" + la + "\" against \"" + lb + "\"";
  }
}

struct Pass {
  std::string text;
  RegionReduceResult result;
};

Pass reduceOn(const PwaSystem& P, int threads) {
  std::ostringstream out;
  EmbeddedHost host(out, out);
  Context ctx(host);
  ConversionOptions options;
  options.threads = threads;
  Pass p;
  p.result = region_reduce(ctx, P, options);
  p.text = out.str();
  return p;
}

struct Case {
  const char* name;
  PwaSystem P;
};

std::vector<Case> cases() {
  return {
      // Region 4 touches region 1 only after region 3 has been joined into it: an attempt
      // made ahead from region 1 as it was on entry would refuse the pair.
      {"a join makes a later pair adjacent",
       intervalSystem({interval(0, 1, 0.5, 1), interval(5, 6, 0.9, 2), interval(-1, 0, 0.5, 3),
                  interval(-2, -1, 0.5, 4), interval(1, 2, 0.5, 5), interval(-3, -2, 0.5, 6)})},
      // 144 regions, most sharing their dynamics with many others: long runs of refusals
      // between joins, regions joined into earlier ones before their own turn.
      {"two coupled thermostats", explored(testing::coupledThermostats(2))},
  };
}

TEST(MergeThreadsTest, EveryThreadCountJoinsAsOneThreadDoes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Pass one = reduceOn(c.P, 1);
    ASSERT_LT(one.result.P1.n(), c.P.n());
    for (int threads : {2, 8}) {
      SCOPED_TRACE(threads);
      const Pass many = reduceOn(c.P, threads);
      EXPECT_EQ(firstDifference(many.text, one.text), "");
      EXPECT_EQ(many.result.same1, one.result.same1);
      EXPECT_EQ(many.result.samegain1, one.result.samegain1);
      ASSERT_EQ(many.result.P1.n(), one.result.P1.n());
      for (int k = 0; k < one.result.P1.n(); ++k) {
        const PwaRegion& a = many.result.P1.regions[static_cast<std::size_t>(k)];
        const PwaRegion& b = one.result.P1.regions[static_cast<std::size_t>(k)];
        EXPECT_TRUE(identical(a.Hx, b.Hx)) << "Hx of region " << k + 1;
        EXPECT_TRUE(identical(a.Hu, b.Hu)) << "Hu of region " << k + 1;
        EXPECT_TRUE(identical(a.K, b.K)) << "K of region " << k + 1;
        EXPECT_TRUE(identical(a.logic, b.logic)) << "logic of region " << k + 1;
      }
    }
  }
}

}  // namespace
}  // namespace tessela
