// The thread's GLPK environment: a guarded call that turns GLPK's internal errors into a
// failure result instead of an abort, and problem objects kept for reuse between calls.
// Only glpk_*.cpp files include this header.
#pragma once

#include <string>

typedef struct glp_prob glp_prob;

namespace tessela::glpk {

// Runs body(data) with GLPK's error hook armed; false when GLPK raised an internal error, in
// which case the thread's GLPK environment, every problem object included, has been freed.
// GLPK leaves through longjmp: body must hold no object with a destructor. Not re-entrant.
bool guarded(void (*body)(void*), void* data);

// Frees the calling thread's problem objects and its GLPK environment, if it made one, for a
// thread that goes idle; the next guarded call starts afresh. Not inside a guarded call.
void releaseThreadState();

enum class Slot { Lp = 0, Milp = 1, Walk = 2 };

// Rows A x <= rhs over free columns, with the cost of each column: plain data for a guarded
// body; the triplet arrays are 1-based as GLPK wants them, rhs and cost 0-based.
struct Rows {
  int m = 0;
  int n = 0;
  int nnz = 0;
  const int* ia = nullptr;
  const int* ja = nullptr;
  const double* ar = nullptr;
  const double* rhs = nullptr;
  const double* cost = nullptr;
};

// Fills an empty problem (freshProblem) with `rows`, to be minimised. With no rows it gets one
// free row without coefficients, since GLPK's solvers want one. Call inside a guarded body.
void loadRows(glp_prob* problem, const Rows& rows);

// This thread's problem object for `slot`, emptied (glp_erase_prob) and ready to be filled.
// Call it only inside a guarded body; the object lives until the thread ends or a GLPK error.
glp_prob* freshProblem(Slot slot);
// This thread's problem object for `slot` holding `rows`: what freshProblem and loadRows make,
// reached from the object's rows and columns as they are. Call it only inside a guarded body.
glp_prob* problemWith(Slot slot, const Rows& rows);
// The object of `slot` as the previous guarded call left it, or null when there is none.
glp_prob* currentProblem(Slot slot);

// The first line GLPK wrote during the last guarded call (its error message after a failure).
std::string lastMessage();

// Provokes a GLPK internal error (an out-of-range row number) inside `guarded` and says
// whether it came back as a failure; the host process survives either way or not at all.
bool errorHookCatches();

}  // namespace tessela::glpk
