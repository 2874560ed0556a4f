// Every stored conversion must pass the sampling check in the box it was converted in (a case
// converted without a box, in the box of its model file): a result that is stored is right.
#include <cctype>

#include <gtest/gtest.h>

#include "gateway/gateway.h"
#include "golden/golden_cases.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "verify/sampling_check.h"

namespace tessela::golden {
namespace {

struct CheckBox {
  Vector xmax, umax, xmin, umin;  // xmin, umin empty: -xmax, -umax
};

// A bound given as one number stands for all of its entries.
Vector bound(const Array& a, int n) {
  const Vector v = a.toColumn();
  return v.size() == 1 ? Vector::Constant(n, v(0)) : v;
}

// The case's box; "NAME-nobox" takes that of NAME, a case with options.box = "model" the
// declared bounds of its record.
CheckBox boxOf(const GoldenCase& c, const MldSystem& S) {
  if (c.args.size() >= 4 && c.args[3].isStruct() && c.args[3].hasField("box")) {
    const Array& R = c.args[0];
    return {R.field("xu").toColumn(), R.field("uu").toColumn(), R.field("xl").toColumn(),
            R.field("ul").toColumn()};
  }
  if (c.args.size() >= 3) return {bound(c.args[1], S.nx), bound(c.args[2], S.nu), {}, {}};
  const std::string base = c.name.substr(0, c.name.rfind("-nobox"));
  for (const GoldenCase& other : goldenCases())
    if (other.name == base) return boxOf(other, S);
  throw std::logic_error("no box for " + c.name);
}

class StoredConversionCheck : public testing::EmbeddedFixture,
                              public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(StoredConversionCheck, PassesTheSamplingCheck) {
  const GoldenCase& c = GetParam();
  const MldSystem S = mldFromArray(c.args[0]);
  const PwaSystem P = pwaFromArray(gateway::callTessela(host, 1, c.args).at(0));
  const CheckBox box = boxOf(c, S);
  SamplingOptions options;
  options.samples = 300;
  options.xmin = box.xmin;
  options.umin = box.umin;
  const SamplingReport r = checkSampling(ctx, S, P, box.xmax, box.umax, options);
  EXPECT_TRUE(r.passed()) << r.summary();
  EXPECT_EQ(r.overlaps, 0) << r.summary();
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredConversionCheck, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace tessela::golden
