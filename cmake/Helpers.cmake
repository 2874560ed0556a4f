add_library(tessela_warnings INTERFACE)
target_compile_options(tessela_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                  -Wnon-virtual-dtor -Woverloaded-virtual)
if(TESSELA_WERROR)
  target_compile_options(tessela_warnings INTERFACE -Werror)
endif()

# Sanitized builds stop at the first report, so that a test that trips one fails.
if(TESSELA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis gives false "may be used uninitialized" reports under ASan.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tessela_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
  # Octave is not built with the sanitizers: its tests load the runtime first and leave its
  # own leaks unreported.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TESSELA_HOST_SANITIZE_ENV "LD_PRELOAD=${asan_runtime}:${ubsan_runtime}"
      "ASAN_OPTIONS=detect_leaks=0" CACHE INTERNAL "Environment of a host program loading a sanitized module")
endif()

# Fuzz builds instrument every library for libFuzzer's coverage feedback.
if(TESSELA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# tessela_library(NAME sources... DEPS libs...): one layer of the core.
function(tessela_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include
                                            ${PROJECT_BINARY_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tessela_warnings)
endfunction()

# tessela_test(NAME sources... DEPS libs...): a GoogleTest binary registered with ctest.
function(tessela_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock tessela_warnings)
  if(TESSELA_SANITIZE)
    # The programs a test starts (the tool) inherit the suppressions.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES
                         ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
