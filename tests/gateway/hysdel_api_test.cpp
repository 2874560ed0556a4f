// The C++ API on model text: compileHysdel and the conversion of a compiled model over its
// declared box.
#include <gmock/gmock.h>

#include <sstream>

#include "tessela/hysdel.h"

namespace tessela {
namespace {

TEST(HysdelApi, ConvertsACompiledModelOverItsDeclaredBox) {
  const HysdelModel m = compileHysdel(std::string(TESSELA_EXAMPLES_DIR) + "/thermostat.hys");
  ConvertOptions o;
  o.quiet = true;
  o.box = "model";
  std::ostringstream out;
  const ConvertResult r = convert(m, Vector(), Vector(), o, out);
  EXPECT_EQ(r.pwa.n(), 4);
  // The bound rows are the declared bounds: 10 <= T <= 30.
  const PwaRegion& region = r.pwa.regions[0];
  EXPECT_EQ(region.K(region.K.size() - 4), 30);
  EXPECT_EQ(region.K(region.K.size() - 2), -10);
  EXPECT_EQ(out.str(), "");

  o.box.clear();
  convert(m, Vector::Constant(2, 40), Vector(), o, out);
  EXPECT_THAT(out.str(), ::testing::HasSubstr("beyond the declared bounds of x1 (T) in [10, 30]"));
}

TEST(HysdelApi, AFileThatCannotBeReadIsNamed) {
  EXPECT_THROW(
      {
        try {
          compileHysdel("/nonexistent/m.hys");
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "/nonexistent/m.hys: cannot open the model file");
          throw;
        }
      },
      Error);
}

}  // namespace
}  // namespace tessela
