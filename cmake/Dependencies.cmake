# Outside libraries, all from Debian packages (scripts/setup installs them).
find_package(Eigen3 3.3 REQUIRED NO_MODULE)

find_path(GLPK_INCLUDE_DIR glpk.h REQUIRED)
find_library(GLPK_LIBRARY glpk REQUIRED)
# A shared object loaded into a host that has a GLPK of its own (Octave's glpk) sets the target
# property TESSELA_PRIVATE_GLPK: it links its own copy, tessela_glpk_private (cmake/PrivateGlpk.cmake),
# with the symbols kept local, so that the two never share a GLPK environment.
find_library(GLPK_STATIC_LIBRARY libglpk.a)
add_library(glpk::glpk INTERFACE IMPORTED)
set_target_properties(glpk::glpk PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${GLPK_INCLUDE_DIR})
target_link_libraries(glpk::glpk INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:TESSELA_PRIVATE_GLPK>>,tessela_glpk_private,${GLPK_LIBRARY}>")

find_package(PkgConfig REQUIRED)
pkg_check_modules(MATIO REQUIRED IMPORTED_TARGET matio)
find_package(nlohmann_json 3 REQUIRED)
find_package(ZLIB REQUIRED)
# HDF5 itself (matio's v7.3 backend) for the checks made before matio reads a v7.3 file.
pkg_check_modules(HDF5 REQUIRED IMPORTED_TARGET hdf5)
find_package(CLI11 REQUIRED)
find_package(TBB REQUIRED)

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
