file(REMOVE_RECURSE
  "CMakeFiles/tessela_model.dir/mld.cpp.o"
  "CMakeFiles/tessela_model.dir/mld.cpp.o.d"
  "CMakeFiles/tessela_model.dir/pwa.cpp.o"
  "CMakeFiles/tessela_model.dir/pwa.cpp.o.d"
  "libtessela_model.a"
  "libtessela_model.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tessela_model.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
