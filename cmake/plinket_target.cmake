# One library per folder: its sources are the .cpp files of the folder and of the
# subfolders it names, its tests the *_test.cpp files (one GoogleTest binary),
# its benchmarks the *_bench.cpp files.
#
#   plinket_target(NAME plinket_base SUBDIRS a a/b DEPS fmt::fmt TEST_DEPS ... BENCH_DEPS ...)
# The standard headers nearly every engine source includes.
set(PLINKET_LIBRARY_PCH <algorithm> <array> <atomic> <cstddef> <cstdint> <cstring> <expected> <functional>
  <memory> <optional> <span> <string> <string_view> <utility> <vector>)

function(plinket_target)
  cmake_parse_arguments(T "" "NAME" "SUBDIRS;DEPS;PRIVATE_DEPS;TEST_DEPS;BENCH_DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir IN LISTS T_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endforeach()
  file(GLOB all_sources CONFIGURE_DEPENDS ${globs})
  set(sources "")
  set(tests "")
  set(benches "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND tests ${src})
    elseif(src MATCHES "_bench\\.cpp$")
      list(APPEND benches ${src})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()

  if(sources)
    add_library(${T_NAME} STATIC ${sources})
    target_include_directories(${T_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${T_NAME} PUBLIC ${T_DEPS} PRIVATE ${T_PRIVATE_DEPS})
    # Parsing the standard library is most of a source file's compile time.
    list(LENGTH sources source_count)
    if(source_count GREATER_EQUAL 6)
      target_precompile_headers(${T_NAME} PRIVATE ${PLINKET_LIBRARY_PCH})
    endif()
  else()
    add_library(${T_NAME} INTERFACE)
    target_include_directories(${T_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${T_NAME} INTERFACE ${T_DEPS})
  endif()

  if(tests)
    add_executable(${T_NAME}_test ${tests})
    target_link_libraries(${T_NAME}_test PRIVATE ${T_NAME} ${T_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_options(${T_NAME}_test PRIVATE ${PLINKET_CHECK_COMPILE_OPTIONS})
    # GoogleTest and GoogleMock are most of what a test file parses.
    target_precompile_headers(${T_NAME}_test PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    list(LENGTH tests test_count)
    math(EXPR shards "(${test_count} + 11) / 12")
    plinket_add_gtest(${T_NAME}_test SHARDS ${shards})
  endif()
  if(benches AND PLINKET_BENCHMARKS)
    add_executable(${T_NAME}_bench ${benches})
    target_link_libraries(${T_NAME}_bench PRIVATE ${T_NAME} ${T_BENCH_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(${T_NAME}_bench PRIVATE ${PLINKET_CHECK_COMPILE_OPTIONS})
    # Each benchmark runs once for a moment with the tests, so that none rots;
    # their figures come from the release build (make bench).
    add_test(NAME ${T_NAME}_bench_smoke COMMAND ${T_NAME}_bench --benchmark_min_time=0)
    set_tests_properties(${T_NAME}_bench_smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
endfunction()

# Registers a GoogleTest binary with CTest as a few processes, each running one
# of GoogleTest's shards (at most 8), rather than one process per test: under
# the sanitizers starting a process costs more than most tests take, and the
# shards still spread over the cores. A shard prints only failures.
#
#   plinket_add_gtest(plinket_base_test SHARDS 3)
function(plinket_add_gtest target)
  cmake_parse_arguments(G "" "SHARDS" "" ${ARGN})
  set(shards 1)
  if(G_SHARDS GREATER 1)
    set(shards ${G_SHARDS})
  endif()
  if(shards GREATER 8)
    set(shards 8)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target})
    if(shards GREATER 1)
      set(name ${target}.${index})
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};PLINKET_TEST_STAGE=${ORVANE_STAGE_DIR}")
  endforeach()
endfunction()
