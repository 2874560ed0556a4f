file(REMOVE_RECURSE
  "CMakeFiles/tessela_hostapi.dir/array.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/array.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/context.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/context.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/embedded_host.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/embedded_host.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/glpk_lpsolve.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/glpk_lpsolve.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/glpk_miqp3_naf.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/glpk_miqp3_naf.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/host_functions.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/host_functions.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/linalg.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/linalg.cpp.o.d"
  "CMakeFiles/tessela_hostapi.dir/solvers.cpp.o"
  "CMakeFiles/tessela_hostapi.dir/solvers.cpp.o.d"
  "libtessela_hostapi.a"
  "libtessela_hostapi.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tessela_hostapi.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
