// The pieces of the MEX file's own copy of GLPK that Debian's static archive holds in a form
// for executables only (private_glpk.sh takes them out): the pointer to the thread's
// GLPK environment, three thread-local helpers of GLPK's C library layer, and the standard
// streams, which the archive's objects reach through the pointers below once renamed.
#include <cstdio>
#include <cstring>
#include <ctime>

#define TESSELA_GLPK_PRIVATE extern "C" __attribute__((visibility("hidden")))

TESSELA_GLPK_PRIVATE FILE* tessela_glpk_stdin;
TESSELA_GLPK_PRIVATE FILE* tessela_glpk_stdout;
TESSELA_GLPK_PRIVATE FILE* tessela_glpk_stderr;
FILE* tessela_glpk_stdin = stdin;
FILE* tessela_glpk_stdout = stdout;
FILE* tessela_glpk_stderr = stderr;

namespace {
thread_local void* environment = nullptr;
thread_local std::tm brokenDownTime;
thread_local char errorText[1024];
thread_local char* tokenState = nullptr;
}  // namespace

TESSELA_GLPK_PRIVATE void _glp_tls_set_ptr(void* ptr) { environment = ptr; }
TESSELA_GLPK_PRIVATE void* _glp_tls_get_ptr() { return environment; }

TESSELA_GLPK_PRIVATE std::tm* _glp_xgmtime(const std::time_t* timer) {
  return gmtime_r(timer, &brokenDownTime);
}

// glibc's strerror_r (GNU form) may return a static text instead of filling the buffer.
TESSELA_GLPK_PRIVATE char* _glp_xstrerr(int errnum) {
  const char* text = strerror_r(errnum, errorText, sizeof errorText);
  if (text != errorText) std::snprintf(errorText, sizeof errorText, "%s", text);
  return errorText;
}

TESSELA_GLPK_PRIVATE char* _glp_xstrtok(char* s1, const char* s2) {
  return strtok_r(s1, s2, &tokenState);
}
