/*
 * Supplies the operating box from the bounds a model record carries, or compares a caller's box
 * with them. When modelBoxRequested returns true, declaredBox requires all four fields and turns
 * them into a BoxBounds; otherwise warnBeyondDeclared checks the box built from xmax and umax and
 * warns of any excess, though a field of the wrong size still throws there. Both read the record
 * through boundField and walk the fields in pairs, x first and then u.
 */
#include "driver/model_box.h"

#include "hostapi/error.h"

namespace tessela {

namespace {

// Order matters: pair p keeps its lower bound at 2p and its upper at 2p + 1, and declaredBox fills
// BoxBounds in this same order.
const char* const boundFields[] = {"xl", "xu", "ul", "uu"};

// The column S.<name> of n entries, or nothing when the field is absent.
std::optional<Vector> boundField(const Array& S, const char* name, int n) {
  if (!S.isStruct() || !S.hasField(name)) return std::nullopt;
  const Array& v = S.field(name);
  if (!v.isNumeric() || static_cast<int>(v.numel()) != n)
    throw Error(std::string("S.") + name + " must be a column of " + std::to_string(n) +
                " declared bounds, not " + v.describe() + ".");
  return v.toColumn();
}

// k counts from 0 and the printed name from 1: part 'x' with k = 2 gives x3, followed by the text
// of names.x in parentheses when that cell exists and holds text.
std::string component(const Array& S, char part, int k) {
  std::string name = std::string(1, part) + std::to_string(k + 1);
  if (S.hasField("names") && S.field("names").isStruct() && S.field("names").hasField(std::string(1, part))) {
    const Array& names = S.field("names").field(std::string(1, part));
    if (names.isCell() && static_cast<int>(names.numel()) > k && names.cellAt(k).isText())
      name += " (" + names.cellAt(k).textValue() + ")";
  }
  return name;
}

}  // namespace

bool modelBoxRequested(const Array& options) {
  if (!options.isStruct() || options.numel() != 1 || !options.hasField(optionBox)) return false;
  const Array& v = options.field(optionBox);
  if (v.isText() && v.textValue() == boxModel) return true;
  throw Error(format(text::optionBoxValue, v.isText() ? ("\"" + v.textValue() + "\"").c_str()
                                                       : v.describe().c_str()));
}

BoxBounds declaredBox(Context& ctx, const Array& S, const MldSystem& dims) {
  const int sizes[] = {dims.nx, dims.nx, dims.nu, dims.nu};
  Vector v[4];
  for (int f = 0; f < 4; ++f) {
    const std::optional<Vector> b = boundField(S, boundFields[f], sizes[f]);
    if (!b)
      throw Error(std::string("options.box = \"model\" needs the declared bounds S.xl, S.xu, S.ul "
                              "and S.uu, but S has no field ") + boundFields[f] +
                  " (a model compiled from HYSDEL text carries them when every state and input "
                  "is declared with bounds).");
    // NaN has to be stopped here, because both comparisons further down are false for it.
    if (!b->allFinite())
      throw Error(std::string("S.") + boundFields[f] + " contains NaN or Inf entries.");
    v[f] = *b;
  }
  for (int pair = 0; pair < 2; ++pair) {
    const Vector& lo = v[2 * pair];
    const Vector& hi = v[2 * pair + 1];
    for (Index k = 0; k < lo.size(); ++k) {
      const std::string entry = component(S, pair == 0 ? 'x' : 'u', static_cast<int>(k));
      if (lo(k) > hi(k))
        throw Error("The declared bounds of " + entry + " are upside down: S." +
                    boundFields[2 * pair] + " is " + numberText(lo(k)) + ", above S." +
                    boundFields[2 * pair + 1] + " = " + numberText(hi(k)) + ".");
      if (lo(k) == hi(k)) {
        const std::string value = numberText(lo(k));
        ctx.warning(format(text::declaredBoundsFlat, entry.c_str(), value.c_str(), value.c_str(),
                           (std::string(1, pair == 0 ? 'x' : 'u') + std::to_string(k + 1)).c_str(),
                           value.c_str()));
      }
    }
  }
  return BoxBounds{v[0], v[1], v[2], v[3]};
}

void warnBeyondDeclared(Context& ctx, const Array& S, const MldSystem& dims, const BoxBounds& box) {
  std::string list;
  for (int pair = 0; pair < 2; ++pair) {
    // n is the size the field must have, while real ends the loop, so components from index real
    // on are not compared.
    const int n = pair == 0 ? dims.nx : dims.nu, real = pair == 0 ? dims.nxr : dims.nur;
    const std::optional<Vector> lo = boundField(S, boundFields[2 * pair], n);
    const std::optional<Vector> hi = boundField(S, boundFields[2 * pair + 1], n);
    const Vector& blo = pair == 0 ? box.xlo : box.ulo;
    const Vector& bhi = pair == 0 ? box.xhi : box.uhi;
    for (int k = 0; k < real; ++k) {
      // An undeclared side counts as unbounded and prints as -Inf or Inf. The tests are strict, so
      // touching a bound is silent: declared [-1, 5] against a box of [-3, 3] sets below only.
      const bool below = lo && blo(k) < (*lo)(k), above = hi && bhi(k) > (*hi)(k);
      if (!below && !above) continue;
      list += (list.empty() ? "" : ", ") + component(S, pair == 0 ? 'x' : 'u', k) + " in [" +
              (lo ? numberText((*lo)(k)) : "-Inf") + ", " + (hi ? numberText((*hi)(k)) : "Inf") + "]";
    }
  }
  if (!list.empty()) ctx.warning(format(text::beyondDeclaredBounds, list.c_str()));
}

}  // namespace tessela
