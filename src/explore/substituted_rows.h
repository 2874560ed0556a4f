// The inequality rows of a mode once z is eliminated: the rows that are spent, and the
// power-of-two scaling that gives each remaining facet a coefficient norm near 1.
#pragma once

#include <vector>

#include "hostapi/linalg.h"
#include "hostapi/sparse_rows.h"
#include "poly/implicit_equalities.h"

namespace tessela {

// Facets whose (x, u) coefficients have a 2-norm within [2^-3, 2^2) are used as computed.
constexpr int facetScaleLowExponent = -3;
constexpr int facetScaleHighExponent = 2;

// Zeroes the coefficients of the rows of Axu x <= bxu that held z (E3's rows) at most 1e-12 of
// the row's largest: rounding left by the elimination (z = K3 \ ... gives 1.4e-16 where exact
// arithmetic gives 0). Left in, a 1e-16 next to 1 makes the solver scale the row's LPs, and a
// scaled LP can end on a basis that is not optimal; taken out, the row moves by 1e-12 of itself.
void dropRoundingLeftovers(Matrix& Axu, const Matrix& E3);
// The same with the rows that held z flagged.
void dropRoundingLeftovers(Matrix& Axu, const std::vector<bool>& withZ);

// For each of the ne rows, the size of the numbers that formed its substituted form: for row
// I(p), the largest entry of M(p,:) and K5a(p) plus its z coefficients times the largest entry
// of K = [K5 K4 K1]; 0 for a row without z (its coefficients are the model's own).
Vector formedSizes(Index ne, const std::vector<Index>& I, const Matrix& M, const Vector& K5a,
                   const Matrix& K);
// The same for M held by its rows' entries, its first nz columns those of z.
Vector formedSizes(Index ne, const std::vector<Index>& I, const SparseRows& M, Index nz,
                   const Vector& K5a, const Matrix& K);

// The rows deleted once z is eliminated, at their places in the full list (positions count
// within I): each equality row used, and every other row of the same equality whose
// substituted form is rounding noise, at most 1e-10 of its formed size (left in, a row of tiny
// coefficients would act on the reduction as a constraint of any size). A row of an equality
// that holds only on part of the space (more equalities than z can meet at once) keeps its
// substituted form, which bounds the mode's polyhedron.
std::vector<Index> spentRows(const std::vector<Index>& I, const EqualityRows& equalities,
                             const Vector& formed, const Matrix& Axu, const Vector& bxu);

// Multiplies each row of Axu x <= bxu whose coefficient 2-norm lies outside the range above
// by the power of two that brings it into [1, 2), so that the fixed margins of the rest
// partition (0.001, 1e-6) and the solver's tolerances mean about the same distance along
// every facet. The scaling is exact; rounding noise (a norm at most 1e-10 of the formed size)
// and a row it would make lose digits are left as they are.
void scaleFacets(Matrix& Axu, Vector& bxu, const Vector& formed);

}  // namespace tessela
