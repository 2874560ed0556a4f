
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/hostapi/array.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/array.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/array.cpp.o.d"
  "/work/main/src/hostapi/context.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/context.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/context.cpp.o.d"
  "/work/main/src/hostapi/embedded_host.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/embedded_host.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/embedded_host.cpp.o.d"
  "/work/main/src/hostapi/glpk_lpsolve.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/glpk_lpsolve.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/glpk_lpsolve.cpp.o.d"
  "/work/main/src/hostapi/glpk_miqp3_naf.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/glpk_miqp3_naf.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/glpk_miqp3_naf.cpp.o.d"
  "/work/main/src/hostapi/host_functions.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/host_functions.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/host_functions.cpp.o.d"
  "/work/main/src/hostapi/linalg.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/linalg.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/linalg.cpp.o.d"
  "/work/main/src/hostapi/solvers.cpp" "src/hostapi/CMakeFiles/tessela_hostapi.dir/solvers.cpp.o" "gcc" "src/hostapi/CMakeFiles/tessela_hostapi.dir/solvers.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
