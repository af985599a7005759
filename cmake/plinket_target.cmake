# One library per folder: its sources are the .cpp files of the folder and of the
# subfolders it names, its tests the *_test.cpp files (one GoogleTest binary),
# its benchmarks the *_bench.cpp files.
#
#   plinket_target(NAME plinket_base SUBDIRS a a/b DEPS fmt::fmt TEST_DEPS ... BENCH_DEPS ...
#     COMPILE_OPTIONS ...)   (options for the library, its tests and benchmarks)
# The standard headers nearly every engine source includes.
set(PLINKET_LIBRARY_PCH <algorithm> <array> <atomic> <cstddef> <cstdint> <cstring> <expected> <functional>
  <memory> <optional> <span> <string> <string_view> <utility> <vector>)

function(plinket_target)
  cmake_parse_arguments(T "" "NAME" "SUBDIRS;DEPS;PRIVATE_DEPS;TEST_DEPS;BENCH_DEPS;COMPILE_OPTIONS" ${ARGN})
  set(own "")
  if(T_COMPILE_OPTIONS)
    set(own OWN)
  endif()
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
    target_compile_options(${T_NAME} PRIVATE ${PLINKET_LIBRARY_COMPILE_OPTIONS} ${T_COMPILE_OPTIONS})
    # Parsing the standard library is most of a source file's compile time.
    # A library with options of its own builds its header only if it is big
    # enough to pay for it.
    list(LENGTH sources source_count)
    if(NOT own OR source_count GREATER_EQUAL 6)
      plinket_shared_pch(${T_NAME} PLINKET_LIBRARY_PCH_OWNER ${own} ${PLINKET_LIBRARY_PCH})
    endif()
    plinket_unity(${T_NAME})
  else()
    add_library(${T_NAME} INTERFACE)
    target_include_directories(${T_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${T_NAME} INTERFACE ${T_DEPS})
  endif()

  if(tests)
    add_executable(${T_NAME}_test ${tests})
    target_link_libraries(${T_NAME}_test PRIVATE ${T_NAME} ${T_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_options(${T_NAME}_test PRIVATE ${PLINKET_CHECK_COMPILE_OPTIONS} ${T_COMPILE_OPTIONS})
    plinket_test_pch(${T_NAME}_test ${own})
    set_property(TARGET ${T_NAME}_test PROPERTY PLINKET_UNITY_BATCH ${PLINKET_UNITY_TEST_BATCH})
    plinket_unity(${T_NAME}_test)
    list(LENGTH tests test_count)
    math(EXPR shards "(${test_count} + 11) / 12")
    plinket_add_gtest(${T_NAME}_test SHARDS ${shards})
  endif()
  if(benches AND PLINKET_BENCHMARKS)
    add_executable(${T_NAME}_bench ${benches})
    target_link_libraries(${T_NAME}_bench PRIVATE ${T_NAME} ${T_BENCH_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(${T_NAME}_bench PRIVATE ${PLINKET_CHECK_COMPILE_OPTIONS} ${T_COMPILE_OPTIONS})
    plinket_unity(${T_NAME}_bench)
    # Each benchmark runs once for a moment with the tests, so that none rots,
    # on small inputs (engine/base/bench_scale.h); their figures come from the
    # release build (make bench).
    add_test(NAME ${T_NAME}_bench_smoke COMMAND ${T_NAME}_bench --benchmark_min_time=0)
    set_tests_properties(${T_NAME}_bench_smoke PROPERTIES LABELS bench TIMEOUT 300 ENVIRONMENT PLINKET_BENCH_SMOKE=1)
  endif()
endfunction()

# One precompiled header serves every target that asks for the same headers
# with the same flags: the first target builds it, the others reuse it. A
# target with compile options of its own (the rasterizer's exact floats)
# passes OWN and builds its own.
#
#   plinket_shared_pch(plinket_terminal PLINKET_LIBRARY_PCH_OWNER [OWN] <vector> <string>)
function(plinket_shared_pch target owner_property)
  cmake_parse_arguments(P "OWN" "" "" ${ARGN})
  get_property(owner GLOBAL PROPERTY ${owner_property})
  if(P_OWN)
    target_precompile_headers(${target} PRIVATE ${P_UNPARSED_ARGUMENTS})
  elseif(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY ${owner_property} ${target})
    target_precompile_headers(${target} PRIVATE ${P_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# GoogleTest and GoogleMock are most of what a test file parses.
# The ThreadSanitizer tests share a header among themselves: the first test
# program of the tree owns the others', and the ThreadSanitizer build, which
# builds only its own tests, would compile and link that program for it.
#
#   plinket_test_pch(plinket_tui_tsan_test [OWN])
function(plinket_test_pch target)
  set(owner PLINKET_TEST_PCH_OWNER)
  if(target MATCHES "_tsan_test$")
    set(owner PLINKET_TSAN_TEST_PCH_OWNER)
  endif()
  plinket_shared_pch(${target} ${owner} ${ARGN} <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# Registers a GoogleTest binary with CTest as a few processes, each running one
# of GoogleTest's shards (at most 8), rather than one process per test: under
# the sanitizers starting a process costs more than most tests take, and the
# shards still spread over the cores. A shard prints only failures. A shard
# keeps a core busy, where a display test mostly waits on its X server and
# the application: the Makefile gives CTest more slots than cores, and a
# shard takes two of them (PROCESSORS), so the shards run at most one a core.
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
    set_tests_properties(${name} PROPERTIES PROCESSORS 2 ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};PLINKET_TEST_STAGE=${ORVANE_STAGE_DIR}")
  endforeach()
endfunction()
