#include "explore/mode_region.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

#include "explore/model_entries.h"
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
Matrix freeDirections(const SparseRows& K3, Index nz, bool rankDeficient) {
  if (K3.rows() == 0) return Matrix::Identity(nz, nz);
  if (K3.rows() >= nz && !rankDeficient) return Matrix(nz, 0);
  const Eigen::ColPivHouseholderQR<Matrix> qr(Matrix(K3).transpose());
  const Matrix Q = qr.householderQ();
  return Q.rightCols(nz - qr.rank());
}

// The rows `rows` of A.
SparseRows selectRows(const SparseRows& A, const std::vector<Index>& rows) {
  SparseRows out(static_cast<Index>(rows.size()), A.cols());
  Index nnz = 0;
  for (Index r : rows) nnz += A.outerIndexPtr()[r + 1] - A.outerIndexPtr()[r];
  out.reserve(nnz);
  for (std::size_t p = 0; p < rows.size(); ++p) {
    out.startVec(static_cast<Index>(p));
    for (SparseRows::InnerIterator it(A, rows[p]); it; ++it)
      out.insertBack(static_cast<Index>(p), it.col()) = it.value();
  }
  out.finalize();
  return out;
}

// M = [E3 -E4(:, real) -E1(:, real)] on the rows I, from the entries of E3's rows.
SparseRows substitutionRows(const SparseRows& Z, const MldSystem& S, const std::vector<Index>& I) {
  const Index nz = S.nz, nxr = S.nxr, nur = S.nur;
  SparseRows M(static_cast<Index>(I.size()), nz + nxr + nur);
  Index nnz = 0;
  for (Index r : I) nnz += Z.outerIndexPtr()[r + 1] - Z.outerIndexPtr()[r] + nxr + nur;
  M.reserve(nnz);
  for (std::size_t p = 0; p < I.size(); ++p) {
    const Index q = static_cast<Index>(p), r = I[p];
    M.startVec(q);
    for (SparseRows::InnerIterator it(Z, r); it; ++it) M.insertBack(q, it.col()) = it.value();
    for (Index k = 0; k < nxr; ++k)
      if (const double v = -S.E4(r, k); !isPositiveZero(v)) M.insertBack(q, nz + k) = v;
    for (Index k = 0; k < nur; ++k)
      if (const double v = -S.E1(r, k); !isPositiveZero(v)) M.insertBack(q, nz + nxr + k) = v;
  }
  M.finalize();
  return M;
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

std::vector<Index> rowsWithZ(const Matrix& E3) { return rowsWithZ(sparseRowsOf(E3)); }

std::vector<Index> rowsWithZ(const SparseRows& E3) {
  std::vector<Index> I;
  for (Index r = 0; r < E3.rows(); ++r)
    for (SparseRows::InnerIterator it(E3, r); it; ++it)
      if (it.value() != 0) {
        I.push_back(r);
        break;
      }
  return I;
}

std::atomic<Index>& rowEntryProductsFrom() {
  // Below this the dense products cost little; Eigen also takes its coefficient-based
  // product for the smallest sizes, which the entries need not follow (see zProduct).
  static std::atomic<Index> entries{Index{1} << 16};
  return entries;
}

template <typename Rhs>
Rhs zProduct(const SparseRows& Z, const Matrix& E3, const Rhs& K) {
  // Eigen's product of such sizes sums each entry's terms in partial sums that start at +0
  // (its coefficient-based product for fewer than 20 rows, columns and depth does not), so an
  // entry with at most one non-zero term is that term, or +0, in any order of summation.
  const bool entries = E3.rows() * E3.cols() >= rowEntryProductsFrom().load() &&
                       E3.rows() + E3.cols() + K.cols() >= 20 && K.allFinite();
  if (!entries) return E3 * K;
  Rhs out = Rhs::Zero(E3.rows(), K.cols());
  for (Index i = 0; i < Z.rows(); ++i)
    for (SparseRows::InnerIterator it(Z, i); it; ++it)
      for (Index j = 0; j < K.cols(); ++j) {
        const double term = it.value() * K(it.col(), j);
        if (term == 0) continue;
        if (out(i, j) != 0) return E3 * K;  // a second term: the order of the sum matters
        out(i, j) = term;
      }
  return out;
}

template Matrix zProduct(const SparseRows&, const Matrix&, const Matrix&);
template Vector zProduct(const SparseRows&, const Matrix&, const Vector&);

ModeRegion mode_region(Context& ctx, const MldSystem& S, const Mode& mode, const Matrix& crA,
                       const Vector& crb, double lpsolver) {
  const Index nx = S.nx, nxr = S.nxr, nxb = S.nxb, nu = S.nu, nur = S.nur, nub = S.nub;
  const Index nz = S.nz, ne = S.ne;

  // The entries of E3's rows, read once per exploration; the rest works on them.
  const std::shared_ptr<const SparseRows> entries = auxEntries(S);
  const SparseRows& Z = *entries;
  const std::vector<Index> I = rowsWithZ(Z);
  const Matrix EE1 = selectRows(S.E1, I), EE2 = selectRows(S.E2, I), EE4 = selectRows(S.E4, I);
  const Vector EE5 = selectRows(S.E5, I);

  Vector K5a = EE5 - EE2 * mode.delta;
  if (nxb > 0) K5a += EE4.rightCols(nxb) * mode.xl;
  if (nub > 0) K5a += EE1.rightCols(nub) * mode.ul;

  const SparseRows M = substitutionRows(Z, S, I);
  const EqualityRows equalities = equalityRows(M, K5a, equalityTol);
  const std::vector<Index>& II = equalities.rows;

  // z = K4 xr + K1 ur + K5 from the equality rows; one division for the three right-hand
  // sides, so a rank-deficient K3 warns once. A K3 that is a scaled permutation (each z fixed
  // by its own equality) is divided entry by entry without forming the dense matrix.
  std::vector<Index> rowsII;
  for (Index p : II) rowsII.push_back(I[static_cast<std::size_t>(p)]);
  const SparseRows K3 = selectRows(Z, rowsII);
  Matrix rhs(static_cast<Index>(II.size()), 1 + nxr + nur);
  rhs << selectRows(K5a, II), selectRows(EE4, II).leftCols(nxr), selectRows(EE1, II).leftCols(nur);
  bool rankDeficient = false;
  std::optional<Matrix> divided = divideByScaledPermutation(K3, rhs);
  if (!divided) {
    const Matrix denseK3(K3);
    divided = leftDivide(denseK3, rhs, &rankDeficient);
    if (rankDeficient) warnRankDeficient(ctx, denseK3);
  }
  const Matrix& K = *divided;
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
  Axu.leftCols(nxr) = zProduct(Z, S.E3, K4) - S.E4.leftCols(nxr);
  Axu.middleCols(nx, nur) = zProduct(Z, S.E3, K1) - S.E1.leftCols(nur);
  std::vector<bool> withZ(static_cast<std::size_t>(ne), false);
  for (Index r : I) withZ[static_cast<std::size_t>(r)] = true;
  dropRoundingLeftovers(Axu, withZ);
  Vector bxu = S.E5 - S.E2 * mode.delta - zProduct(Z, S.E3, K5);
  if (nxb > 0) bxu += S.E4.rightCols(nxb) * mode.xl;
  if (nub > 0) bxu += S.E1.rightCols(nub) * mode.ul;

  Vector formed = formedSizes(ne, I, M, nz, K5a, K);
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
