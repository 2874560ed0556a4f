// options.box = "model": the operating box of the record's declared bounds, lower ends of
// their own included, and the warning when a symmetric box reaches beyond them.
#include "driver/model_box.h"

#include <gmock/gmock.h>

#include "driver/tessela.h"
#include "hostapi/error.h"
#include "hostapi/warning_ids.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using ::testing::HasSubstr;

// x+ = 0.5 x + u over no rows, declared x in [10, 30], u in [-1, 2].
Array declaredModel() {
  // The sizes not set here, those of the binaries, the auxiliary variables and the rows, belong to
  // empty matrices. These still need their other dimension right: B2 is 1-by-0 with one row per
  // state, E4 is 0-by-1 with one column per state or input.
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nu = S.nur = 1;
  S.A = Matrix::Constant(1, 1, 0.5);
  S.B1 = Matrix::Ones(1, 1);
  S.B2 = Matrix::Zero(1, 0);
  S.B3 = Matrix::Zero(1, 0);
  S.E1 = Matrix::Zero(0, 1);
  S.E2 = Matrix::Zero(0, 0);
  S.E3 = Matrix::Zero(0, 0);
  S.E4 = Matrix::Zero(0, 1);
  S.E5 = Vector::Zero(0);
  // The declared bounds are fields of the record, added after the system has been turned into one;
  // the tests below replace or drop them one at a time.
  Array R = mldToArray(S);
  R.setField("xl", Array::scalar(10));
  R.setField("xu", Array::scalar(30));
  R.setField("ul", Array::scalar(-1));
  R.setField("uu", Array::scalar(2));
  return R;
}

class ModelBoxTest : public testing::EmbeddedFixture {
 protected:
  // quiet silences the progress text and the report but not the warnings, so the tests can compare
  // the whole output with a warning, or with nothing.
  Array options(const Array& box) {
    Array o = Array::record();
    o.setField("quiet", Array::scalar(1));
    o.setField("box", box);
    return o;
  }
  // The arguments stand in the order model, xmax, umax, options, and an empty Array() leaves a
  // bound out. One result is asked for, and at(0) throws should none come back.
  Array run(const std::vector<Array>& args) { return tessela_entry(ctx, 1, args).at(0); }
};

TEST_F(ModelBoxTest, TheBoxAndTheBoundRowsAreTheDeclaredBounds) {
  const PwaSystem P = pwaFromArray(run({declaredModel(), Array(), Array(), options(Array::text("model"))}));
  ASSERT_EQ(P.n(), 1);
  // The global box lists all upper ends first and then the negated lower ends: x 30, u 2, x -10, u
  // 1. The bound rows of a region go variable by variable instead, so the same four numbers appear
  // below as 30, -10, 2, 1.
  EXPECT_EQ(ctx.globals()[Global::CRBi].toColumn(), (Vector(4) << 30, 2, -10, 1).finished());
  const PwaRegion& r = P.regions[0];
  // The appended bound rows: x <= 30, -x <= -10, u <= 2, -u <= 1.
  EXPECT_EQ(r.K.tail(4), (Vector(4) << 30, -10, 2, 1).finished());
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(ModelBoxTest, ASymmetricBoxBeyondTheDeclaredBoundsIsWarnedAbout) {
  Array o = Array::record();
  o.setField("quiet", Array::scalar(1));
  // The box becomes x in [-20, 20], which reaches below the declared 10. For u it is [-1, 1],
  // inside [-1, 2], so the warning must name x1 alone.
  run({declaredModel(), Array::scalar(20), Array::scalar(1), o});
  EXPECT_EQ(takeOutput(),
            "Warning: The box reaches beyond the declared bounds of x1 in [10, 30]: there the MLD "
            "may be infeasible, and that part of the box then stays uncovered.\n");
  run({declaredModel(), Array::scalar(30), Array::scalar(1), o});  // -30 < 10 still
  EXPECT_THAT(takeOutput(), HasSubstr("x1 in [10, 30]"));
}

TEST_F(ModelBoxTest, EqualDeclaredBoundsAreWarnedAboutAsASlice) {
  Array S = declaredModel();
  // The lower end now equals the upper one. That is accepted with a warning, unlike a lower end
  // above the upper, which is an error.
  S.setField("xl", Array::scalar(30));
  run({S, Array(), Array(), options(Array::text("model"))});
  EXPECT_EQ(takeOutput(),
            "Warning: The declared bounds of x1 are [30, 30]: the box holds only x1 = 30, a slice "
            "without interior, and the regions found describe the model on that slice only.\n");
  EXPECT_EQ(warningId("The declared bounds of x1 are [30, 30]: ..."), "tessela:bounds");
}

TEST_F(ModelBoxTest, RefusesWhatCannotMakeABox) {
  struct Case {
    const char* name;
    std::vector<Array> args;
    const char* message;
  };
  Array flipped = declaredModel();
  flipped.setField("xl", Array::scalar(40));
  Array shortField = declaredModel();
  shortField.setField("ul", Array::zeros(1, 2));
  // The record is copied field by field without uu, so that the other bounds stay valid and the
  // missing field is the only fault.
  Array noField = Array::record();
  for (const std::string& f : declaredModel().fieldNames())
    if (f != "uu") noField.setField(f, declaredModel().field(f));
  const Case cases[] = {
      {"other value", {declaredModel(), Array(), Array(), options(Array::text("symmetric"))},
       "options.box must be \"model\""},
      {"a bound given too", {declaredModel(), Array::scalar(5), Array(), options(Array::text("model"))},
       "give xmax as [] or leave it out"},
      {"field missing", {noField, Array(), Array(), options(Array::text("model"))}, "S has no field uu"},
      {"upside down", {flipped, Array(), Array(), options(Array::text("model"))}, "are upside down"},
      {"wrong size", {shortField, Array(), Array(), options(Array::text("model"))},
       "S.ul must be a column of 1 declared bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      run(c.args);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace tessela
