#include "explore/mode_region.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "explore/substituted_rows.h"
#include "poly/fourier_motzkin.h"
#include "poly/implicit_equalities.h"
#include "poly/polyreduce.h"

namespace tessela {

namespace {

constexpr double equalityTol = 1e-7;
constexpr double binaryHalfWidth = 0.5;
// A free direction of z moves the next state when B3 N has an entry above this share of B3.
constexpr double noiseShareOfUpdate = 1e-10;

// The host's warning for K3 \ (...) when K3 does not have full rank.
void warnRankDeficient(Context& ctx, const Matrix& K3) {
  Eigen::ColPivHouseholderQR<Matrix> qr(K3);
  const double tol = qr.threshold() * std::abs(qr.maxPivot());
  ctx.warning(format(text::rankDeficient, static_cast<int>(qr.rank()), tol));
}

// Rows fixing each binary component within 0.5 of its mode value: `firstCol` is the position of
// the first binary column in [x; u], `values` the mode values.
void appendBinaryRows(Matrix& A, Vector& b, Index firstCol, const Vector& values) {
  const Index nb = values.size();
  if (nb == 0) return;
  const Index n = A.cols();
  Matrix rows = Matrix::Zero(2 * nb, n);
  Vector rhs(2 * nb);
  for (Index k = 0; k < nb; ++k) {
    rows(k, firstCol + k) = 1;
    rhs(k) = values(k) + binaryHalfWidth;
    rows(nb + k, firstCol + k) = -1;
    rhs(nb + k) = -values(k) + binaryHalfWidth;
  }
  A = vstack(A, rows);
  b = vstack(b, rhs);
}

// The directions of z that the equality rows K3 leave free (orthonormal columns; the unit
// vectors when no equality was found); none when K3 fixes z, which a K3 with no fewer rows than
// z has entries does unless the division found it rank-deficient.
Matrix freeDirections(const Matrix& K3, Index nz, bool rankDeficient) {
  if (K3.rows() == 0) return Matrix::Identity(nz, nz);
  if (K3.rows() >= nz && !rankDeficient) return Matrix(nz, 0);
  const Eigen::ColPivHouseholderQR<Matrix> qr(K3.transpose());
  const Matrix Q = qr.householderQ();
  return Q.rightCols(nz - qr.rank());
}

// The mode's rows with the free part w of z projected out: some w must satisfy
// Axu [x; u] + E3 N w <= bxu. `formed` follows the rows that stay as they are.
void projectFreePart(const Matrix& G, Matrix& Axu, Vector& bxu, Vector& formed) {
  const Projection p = fourierMotzkin(Axu, G, bxu);
  Vector kept = Vector::Zero(p.b.size());
  for (std::size_t i = 0; i < p.source.size(); ++i)
    if (p.source[i] >= 0) kept(static_cast<Index>(i)) = formed(p.source[i]);
  Axu = p.A;
  bxu = p.b;
  formed = kept;
}

// The warning for free directions N of z that move the next state (B3 N not 0).
void warnIfFreePartMoves(Context& ctx, const Matrix& B3, const Matrix& N, const Mode& mode) {
  const Matrix moves = B3 * N;
  const double scale = noiseShareOfUpdate * std::max(1.0, B3.cwiseAbs().maxCoeff());
  if (moves.size() == 0 || moves.cwiseAbs().maxCoeff() <= scale) return;
  std::string logic;
  const Vector values = mode.logic();
  for (Index k = 0; k < values.size(); ++k)
    logic += (k > 0 ? " " : "") + std::to_string(static_cast<int>(std::round(values(k))));
  ctx.warning(format(text::freeAuxMovesState, logic.c_str()));
}

}  // namespace

std::vector<Index> rowsWithZ(const Matrix& E3) {
  std::vector<Index> I;
  for (Index r = 0; r < E3.rows(); ++r)
    if ((E3.row(r).array() != 0).any()) I.push_back(r);
  return I;
}

ModeRegion mode_region(Context& ctx, const MldSystem& S, const Mode& mode, const Matrix& crA,
                       const Vector& crb, double lpsolver) {
  const Index nx = S.nx, nxr = S.nxr, nxb = S.nxb, nu = S.nu, nur = S.nur, nub = S.nub;
  const Index nz = S.nz, ne = S.ne;

  const std::vector<Index> I = rowsWithZ(S.E3);
  const Matrix EE1 = selectRows(S.E1, I), EE2 = selectRows(S.E2, I), EE3 = selectRows(S.E3, I),
               EE4 = selectRows(S.E4, I);
  const Vector EE5 = selectRows(S.E5, I);

  Vector K5a = EE5 - EE2 * mode.delta;
  if (nxb > 0) K5a += EE4.rightCols(nxb) * mode.xl;
  if (nub > 0) K5a += EE1.rightCols(nub) * mode.ul;

  const Index nI = static_cast<Index>(I.size());
  Matrix M(nI, nz + nxr + nur);
  M << EE3, -EE4.leftCols(nxr), -EE1.leftCols(nur);
  const EqualityRows equalities = equalityRows(M, K5a, equalityTol);
  const std::vector<Index>& II = equalities.rows;

  // z = K4 xr + K1 ur + K5 from the equality rows; one division for the three right-hand
  // sides, so a rank-deficient K3 warns once.
  const Matrix K3 = selectRows(EE3, II);
  Matrix rhs(static_cast<Index>(II.size()), 1 + nxr + nur);
  rhs << selectRows(K5a, II), selectRows(EE4, II).leftCols(nxr), selectRows(EE1, II).leftCols(nur);
  bool rankDeficient = false;
  const Matrix K = leftDivide(K3, rhs, &rankDeficient);
  if (rankDeficient) warnRankDeficient(ctx, K3);
  const Vector K5 = K.col(0);
  const Matrix K4 = K.middleCols(1, nxr);
  const Matrix K1 = K.rightCols(nur);

  ModeRegion out;
  out.Ai = S.A.leftCols(nxr) + S.B3 * K4;
  out.Bi = S.B1.leftCols(nur) + S.B3 * K1;
  out.fi = S.B3 * K5 + S.B2 * mode.delta;
  if (nxb > 0) out.fi += S.A.rightCols(nxb) * mode.xl;
  if (nub > 0) out.fi += S.B1.rightCols(nub) * mode.ul;

  Matrix Axu = Matrix::Zero(ne, nx + nu);
  Axu.leftCols(nxr) = S.E3 * K4 - S.E4.leftCols(nxr);
  Axu.middleCols(nx, nur) = S.E3 * K1 - S.E1.leftCols(nur);
  dropRoundingLeftovers(Axu, S.E3);
  Vector bxu = S.E5 - S.E2 * mode.delta - S.E3 * K5;
  if (nxb > 0) bxu += S.E4.rightCols(nxb) * mode.xl;
  if (nub > 0) bxu += S.E1.rightCols(nub) * mode.ul;

  Vector formed = formedSizes(ne, I, M, K5a, K);
  const std::vector<Index> spent = spentRows(I, equalities, formed, Axu, bxu);
  Axu = deleteRows(Axu, spent);
  bxu = deleteRows(bxu, spent);
  formed = deleteRows(formed, spent);
  // A z that the equalities leave free is any z the rows allow: the region is where one exists.
  const Matrix N = freeDirections(K3, nz, rankDeficient);
  if (N.cols() > 0) {
    const Matrix G = deleteRows(Matrix(S.E3 * N), spent);
    if (!G.isZero(0)) projectFreePart(G, Axu, bxu, formed);
    warnIfFreePartMoves(ctx, S.B3, N, mode);
  }
  scaleFacets(Axu, bxu, formed);

  appendBinaryRows(Axu, bxu, nxr, mode.xl);
  appendBinaryRows(Axu, bxu, nx + nur, mode.ul);

  const PolyreduceResult reduced = polyreduce(ctx, Axu, bxu, lpsolver);
  out.Axu = reduced.At;
  out.bxu = reduced.Bt;

  const PolyreduceResult inter =
      polyreduce(ctx, vstack(crA, out.Axu), vstack(crb, out.bxu), lpsolver, 0, false);
  out.newCRA = inter.At;
  out.newCRb = inter.Bt;
  out.lpsolved = inter.lpsolved;
  out.meetsRegion = !inter.isemptypoly;
  return out;
}

}  // namespace tessela
