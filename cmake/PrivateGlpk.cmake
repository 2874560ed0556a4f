# The own copy of GLPK of a shared object loaded into another program (the MEX file, the Python
# module): Octave's glpk frees its thread's GLPK environment after each call, and a Python
# process may hold another GLPK user, so tessela must not share one with them (private_glpk.sh).
if(NOT GLPK_STATIC_LIBRARY)
  message(FATAL_ERROR "tessela needs GLPK's static archive libglpk.a (Debian: libglpk-dev)")
endif()
add_library(tessela_glpk_replacements OBJECT ${PROJECT_SOURCE_DIR}/src/gateway/mex/private_glpk.cpp)
target_link_libraries(tessela_glpk_replacements PRIVATE tessela_warnings)
set(private_archive ${PROJECT_BINARY_DIR}/glpk/libglpk_private.a)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/glpk)
add_custom_command(
  OUTPUT ${private_archive}
  COMMAND ${CMAKE_COMMAND} -E env AR=${CMAKE_AR} OBJCOPY=${CMAKE_OBJCOPY}
          sh ${PROJECT_SOURCE_DIR}/src/gateway/mex/private_glpk.sh ${GLPK_STATIC_LIBRARY} ${private_archive}
          $<TARGET_OBJECTS:tessela_glpk_replacements>
  DEPENDS ${GLPK_STATIC_LIBRARY} ${PROJECT_SOURCE_DIR}/src/gateway/mex/private_glpk.sh
          $<TARGET_OBJECTS:tessela_glpk_replacements>
  VERBATIM)
add_custom_target(tessela_glpk_private_archive DEPENDS ${private_archive})
add_dependencies(tessela_glpk_private_archive tessela_glpk_replacements)
# GLPK's loader of MathProg table drivers needs libltdl; Debian installs only its runtime file.
find_library(LTDL_LIBRARY NAMES ltdl libltdl.so.7 REQUIRED)
add_library(tessela_glpk_private STATIC IMPORTED GLOBAL)
set_target_properties(tessela_glpk_private PROPERTIES IMPORTED_LOCATION ${private_archive}
                      INTERFACE_LINK_LIBRARIES "gmp;amd;colamd;z;${LTDL_LIBRARY}")

# tessela_private_glpk(target): `target`, a shared object for a host program, links the private copy.
function(tessela_private_glpk target)
  set_target_properties(${target} PROPERTIES TESSELA_PRIVATE_GLPK ON)
  add_dependencies(${target} tessela_glpk_private_archive)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,libglpk_private.a)
endfunction()
