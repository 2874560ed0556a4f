#include "solver/glpk_guard.h"

#include <glpk.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace tessela::glpk {

namespace {

// GLPK 5 keeps its environment per thread; it is freed when the thread ends.
struct ThreadState {
  std::jmp_buf failure;
  std::array<glp_prob*, 3> problems{};
  std::array<char, 256> message{};  // GLPK's first line of output in the current call
  std::vector<int> numbers;          // 0, 1, 2, ...: GLPK's row and column numbers from index 1
  bool used = false;
  bool inside = false;
  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  ~ThreadState() {
    if (used) glp_free_env();
  }
};

thread_local ThreadState state;

// GLPK aborts the process when the hook returns: leave through the jump instead.
void errorHook(void*) { std::longjmp(state.failure, 1); }

// Keeps GLPK's terminal output off the host's stdout; the first line is kept for the error.
int captureOutput(void*, const char* text) {
  char* m = state.message.data();
  const std::size_t used = std::strlen(m);
  if (used == 0 || m[used - 1] != '\n') {
    std::strncat(m, text, state.message.size() - 1 - used);
  }
  return 1;
}

void outOfRangeRow(void*) {
  glp_prob* lp = freshProblem(Slot::Lp);
  glp_set_row_bnds(lp, 1, GLP_UP, 0.0, 0.0);
}

}  // namespace

bool guarded(void (*body)(void*), void* data) {
  ThreadState& s = state;
  if (s.inside) return false;
  s.used = true;
  s.inside = true;
  s.message[0] = '\0';
  glp_error_hook(errorHook, nullptr);
  glp_term_hook(captureOutput, nullptr);
  glp_term_out(GLP_OFF);
  if (setjmp(s.failure) != 0) {
    // GLPK's memory, problem objects included, is released with its environment.
    glp_free_env();
    s.problems.fill(nullptr);
    s.inside = false;
    return false;
  }
  body(data);
  glp_error_hook(nullptr, nullptr);
  glp_term_hook(nullptr, nullptr);
  s.inside = false;
  return true;
}

void releaseThreadState() {
  ThreadState& s = state;
  if (!s.used || s.inside) return;
  glp_free_env();
  s.problems.fill(nullptr);
  s.used = false;
}

namespace {

// 0, 1, 2, ... up to at least `count`: GLPK's row and column numbers, from index 1.
const int* numbersTo(int count) {
  std::vector<int>& numbers = state.numbers;
  if (numbers.size() <= static_cast<std::size_t>(count)) {
    numbers.resize(static_cast<std::size_t>(count) + 1);
    std::iota(numbers.begin(), numbers.end(), 0);
  }
  return numbers.data();
}

// Rows (or columns, with `del` and `add` for them) want + 1 .. had deleted, or had + 1 .. want
// added.
void resize(glp_prob* p, int had, int want, void (*del)(glp_prob*, int, const int[]),
            int (*add)(glp_prob*, int)) {
  if (had > want) del(p, had - want, numbersTo(had) + want);
  if (had < want) add(p, want - had);
}

}  // namespace

// An LP's problem is emptied by deleting its rows and columns: glp_erase_prob frees and makes
// again every array of the object and its basis factorization, a tenth of a small LP's time.
// What the emptied object keeps (array capacities, the factorization's storage, the iteration
// count) changes no later answer: every factorization is computed anew from the matrix. A
// MILP's problem is erased, since branch and cut leaves more behind.
glp_prob* freshProblem(Slot slot) {
  glp_prob*& p = state.problems[static_cast<std::size_t>(slot)];
  if (p == nullptr) {
    p = glp_create_prob();
  } else if (slot == Slot::Milp) {
    glp_erase_prob(p);
  } else {
    glp_load_matrix(p, 0, nullptr, nullptr, nullptr);
    resize(p, glp_get_num_rows(p), 0, glp_del_rows, glp_add_rows);
    resize(p, glp_get_num_cols(p), 0, glp_del_cols, glp_add_cols);
  }
  return p;
}

// An LP's problem keeps the rows and columns it has, and only the difference is deleted or
// added: each row and column then gets its bounds and cost, unit scale factors (what a new one
// has), the matrix anew and the standard basis, which is every row basic and every free column
// non-basic, as on a new problem. So the object holds what freshProblem and loadRows make.
glp_prob* problemWith(Slot slot, const Rows& rows) {
  glp_prob* p = state.problems[static_cast<std::size_t>(slot)];
  if (p == nullptr || slot == Slot::Milp) {
    p = freshProblem(slot);
    loadRows(p, rows);
    return p;
  }
  glp_load_matrix(p, 0, nullptr, nullptr, nullptr);
  resize(p, glp_get_num_rows(p), rows.m == 0 ? 1 : rows.m, glp_del_rows, glp_add_rows);
  resize(p, glp_get_num_cols(p), rows.n, glp_del_cols, glp_add_cols);
  glp_set_obj_dir(p, GLP_MIN);
  if (rows.m == 0) glp_set_row_bnds(p, 1, GLP_FR, 0.0, 0.0);
  for (int i = 0; i < rows.m; ++i) glp_set_row_bnds(p, i + 1, GLP_UP, 0.0, rows.rhs[i]);
  for (int k = 0; k < rows.n; ++k) {
    glp_set_col_bnds(p, k + 1, GLP_FR, 0.0, 0.0);
    glp_set_obj_coef(p, k + 1, rows.cost[k]);
  }
  glp_unscale_prob(p);
  glp_load_matrix(p, rows.nnz, rows.ia, rows.ja, rows.ar);
  glp_std_basis(p);
  return p;
}

glp_prob* currentProblem(Slot slot) { return state.problems[static_cast<std::size_t>(slot)]; }

std::string lastMessage() {
  std::string m(state.message.data());
  const std::size_t end = m.find('\n');
  return end == std::string::npos ? m : m.substr(0, end);
}

bool errorHookCatches() { return !guarded(outOfRangeRow, nullptr); }

void loadRows(glp_prob* problem, const Rows& rows) {
  glp_set_obj_dir(problem, GLP_MIN);
  if (rows.m == 0) {
    glp_add_rows(problem, 1);
    glp_set_row_bnds(problem, 1, GLP_FR, 0.0, 0.0);
  } else {
    glp_add_rows(problem, rows.m);
    for (int i = 0; i < rows.m; ++i) glp_set_row_bnds(problem, i + 1, GLP_UP, 0.0, rows.rhs[i]);
  }
  glp_add_cols(problem, rows.n);
  for (int k = 0; k < rows.n; ++k) {
    glp_set_col_bnds(problem, k + 1, GLP_FR, 0.0, 0.0);
    glp_set_obj_coef(problem, k + 1, rows.cost[k]);
  }
  glp_load_matrix(problem, rows.nnz, rows.ia, rows.ja, rows.ar);
}

}  // namespace tessela::glpk
