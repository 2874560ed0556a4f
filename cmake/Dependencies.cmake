# Outside libraries, all from Debian packages (scripts/setup installs them).
find_package(Eigen3 3.3 REQUIRED NO_MODULE)

find_path(GLPK_INCLUDE_DIR glpk.h REQUIRED)
find_library(GLPK_LIBRARY glpk REQUIRED)
add_library(glpk::glpk UNKNOWN IMPORTED)
set_target_properties(glpk::glpk PROPERTIES IMPORTED_LOCATION ${GLPK_LIBRARY}
                                            INTERFACE_INCLUDE_DIRECTORIES ${GLPK_INCLUDE_DIR})

find_package(PkgConfig REQUIRED)
pkg_check_modules(MATIO REQUIRED IMPORTED_TARGET matio)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)

if(TESSELA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TESSELA_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(TESSELA_MEX)
  find_program(MKOCTFILE mkoctfile)
  find_program(OCTAVE_CLI octave-cli)
endif()
