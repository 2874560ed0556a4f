# Installs the build tree into a scratch prefix, runs the installed tool once, then builds the
# consumer project against it twice (CMake package, pkg-config) and runs one conversion with each.
#   cmake -DBUILD=... -DSOURCE=... -DWORK=... -DMODEL=... -DCXX=... [-DSANITIZE=ON] -P consumer_test.cmake
# A sanitized library needs a sanitized program: the runtime, and Eigen's allocation the same
# on both sides (it differs under ASan).
set(sanitize_flags "")
if(SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined)
endif()
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
# The tool comes with the library.
run(${prefix}/bin/tessela info ${MODEL})
message(STATUS "installed tool: ${last_output}")

# Nothing of the source tree may be needed: the headers stand alone.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/cmake-build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${sanitize_flags}")
run(${CMAKE_COMMAND} --build ${WORK}/cmake-build)
run(${WORK}/cmake-build/consumer ${MODEL} ${WORK}/cmake.mat)
message(STATUS "CMake package: ${last_output}")

find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${PKG_CONFIG} --cflags --libs tessela)
separate_arguments(flags UNIX_COMMAND "${last_output}")
run(${CXX} ${SOURCE}/main.cpp ${flags} ${sanitize_flags} -Wl,-rpath,${prefix}/lib -o ${WORK}/consumer-pc)
run(${WORK}/consumer-pc ${MODEL} ${WORK}/pkg-config.json)
message(STATUS "pkg-config: ${last_output}")
