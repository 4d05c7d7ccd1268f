# Helpers every module uses to declare its libraries, tests, fuzz targets and benchmarks.

# lomb_library(<name> [SHARED|STATIC] SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Libraries include from the repository root: #include "platform/base/CString.h".
function(lomb_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# lomb_test(<name> LABEL <label> SOURCES ... [LIBS ...] [TIMEOUT <s>] [COST <s>])
# One GoogleTest executable per module area, registered with CTest under the module's label.
# COST, about the seconds it runs, lets a parallel CTest without timings of its own (a fresh
# build) start the long executables first, so that they do not run alone at the end.
function(lomb_test name)
  if(NOT LOMB_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOMB_TEST_BIN_DIR}
                                           BUILD_RPATH "${LOMB_BIN_DIR}")
  if(NOT TARGET lomb_test_main)
    # GoogleTest's main with a watchdog that names a test running far past its time.
    add_library(lomb_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
    target_link_libraries(lomb_test_main PUBLIC GTest::gtest)
    set_target_properties(lomb_test_main PROPERTIES UNITY_BUILD OFF)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock lomb_test_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set(timeout 600)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${timeout}
                       ENVIRONMENT "LOMB_HOME=${LOMB_BIN_DIR}")
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# lomb_fuzzer(<name> LABEL <label> SOURCES ... [LIBS ...] [CORPUS <dir>])
# A fuzz target defines LLVMFuzzerTestOneInput. With LOMB_FUZZ it links libFuzzer; otherwise it
# links a small driver that replays the seed corpus, and that replay runs as a test.
function(lomb_fuzzer name)
  cmake_parse_arguments(ARG "" "LABEL;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
                                           BUILD_RPATH "${LOMB_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(LOMB_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  target_link_libraries(${name} PRIVATE lomb_fuzz_replay)
  if(LOMB_TESTS AND ARG_CORPUS)
    add_test(NAME ${name}_replay COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES LABELS "${ARG_LABEL};fuzz")
  endif()
endfunction()

# lomb_benchmark(<name> SOURCES ... [LIBS ...])
function(lomb_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                           BUILD_RPATH "${LOMB_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
