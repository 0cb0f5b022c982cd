include(GoogleTest)

set(QV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
# GCC 12 reports false array-bounds, restrict and stringop warnings inside libstdc++'s own
# std::string code at -O2 (fixed in GCC 13); they say nothing about ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QV_WARNINGS -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
endif()
# Unity builds: every library and program compiles its sources in batches, so that the heavy
# standard and platform headers are parsed, and their templates instantiated, once per batch
# rather than once per file. -DQV_UNITY=OFF compiles file by file; the sanitizer builds batch
# by sixteen (scripts/sanitize), so that a source that leans on an include of a batch neighbour
# fails in one of the two builds.
option(QV_UNITY "Compile the sources of each target in batches (unity build)" ON)
set(QV_UNITY_BATCH 12 CACHE STRING "Sources per batch of a unity build")
if(QV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  # GCC takes a source included into a batch for a header and warns that a class of it holds a
  # type of its own anonymous namespace, which is sound in a source file.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND QV_WARNINGS -Wno-subobject-linkage)
  endif()
endif()

# Linking some twenty programs with debug information is a large share of a build: lld does it
# several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QV_HAS_LLD)
if(QV_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

option(QV_WERROR "Treat warnings in the project's own code as errors" ON)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

# qv_module(<target> <folder> [EXCLUDE files-or-folders/...] [DEPS libs...])
# A static library of every .cpp below <folder>. Skipped while the folder has no sources yet.
# An EXCLUDE entry ending in "/" leaves out that whole subfolder.
function(qv_module target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    if(ex MATCHES "/$")
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${ex}")
    else()
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${ex})
    endif()
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  endif()
endfunction()

# qv_test_support: the fixtures several areas share (tests/support/*.h, included as
# "support/Name.h"). Header-only; a test program links the libraries its fixtures use.
add_library(qv_test_support INTERFACE)
target_include_directories(qv_test_support INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qv_test_support INTERFACE GTest::gtest GTest::gmock)

# A test program's own sources are compiled without optimization, whatever the build's level: the
# code under test is the libraries', which keep it, while a test's fixtures, expectations and
# GoogleTest's macros run once and cost the optimizer twice their unoptimized compile time, the
# larger part of a cold build. QV_TEST_OPTIMIZATION="" compiles them as the libraries.
set(QV_TEST_OPTIMIZATION -O0 CACHE STRING "Optimization of the test programs' own sources")

# How CTest runs a test program's tests: 0, each test in a process of its own, a CTest entry
# named "<area>.Suite.Test"; N, the program's tests split across N processes ("<area>.shard<i>of<N>",
# GoogleTest's own sharding; a program may ask for more with SHARDS). Either way `ctest -R
# "^pf_ui[.]"` runs one area, and a shard that fails prints the name of each failed test. A
# process costs the sanitizer builds about 0.4 s to start and end (shadow memory, the leak
# check), which over some 1,900 tests is a third of their suite: scripts/sanitize and scripts/test
# run shards.
# ALONE (GoogleTest filters) names tests that keep a process and a CTest entry of their own:
# tests that set something for the whole process that cannot be undone, and single tests as
# long as a whole shard (CTest then runs them beside the shards, not inside one).
set(QV_TEST_SHARDS 0 CACHE STRING "Processes a test program's tests are split across (0: one per test)")

# qv_test_program(<area> LIBS libs... [SHARDS n] [ALONE filters...])
# One GoogleTest program of every .cpp in tests/<area>; its tests run as QV_TEST_SHARDS says.
function(qv_test_program area)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${area})
  # Every test program runs Mesa as tests must (tests/support/MesaTestSettings.cpp).
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/MesaTestSettings.cpp)
  # Programs with the application's screens may show the cube, whose GL context is made in the
  # background: they wait for it before they exit (tests/support/GLMakingsEnd.cpp).
  if("qv_app" IN_LIST ARG_LIBS)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/GLMakingsEnd.cpp)
  endif()
  # Programs of the client's code end its dispatch queues after the last test, as the
  # application's end does, so that no pool thread outlives the program's static objects
  # (tests/support/DispatchEnd.cpp). The emulator's program shares no code with the client.
  set(client_libs ${ARG_LIBS})
  list(FILTER client_libs INCLUDE REGEX "^(pf|qv)_")
  list(REMOVE_ITEM client_libs qv_server)
  if(client_libs)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/DispatchEnd.cpp)
    target_link_libraries(${target} PRIVATE pf_time)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} qv_test_support GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS} ${QV_TEST_OPTIMIZATION})
  # The fuzzer's coverage serves the libraries the fuzz targets link, never a test program: at
  # -O0 its counters on every branch cost a test source a good part of its compile time.
  if(QV_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  set(environment "QUORVANE_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
  if(QV_TEST_SHARDS GREATER 0)
    set(shards ${QV_TEST_SHARDS})
    if(ARG_SHARDS AND ARG_SHARDS GREATER shards)
      set(shards ${ARG_SHARDS})
    endif()
    # A fresh build folder has no costs of earlier runs: CTest starts the processes of the long
    # programs (those that ask for more shards) and the tests kept alone first, so that neither
    # ends last on a core of its own.
    set(cost ${shards})
    set(shared_filter "")
    if(ARG_ALONE)
      list(JOIN ARG_ALONE ":" alone)
      set(shared_filter ";GTEST_FILTER=-${alone}")
      gtest_discover_tests(${target} TEST_PREFIX "${area}." TEST_FILTER "${alone}" DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}" COST 100)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(name ${area}.shard${index}of${shards})
      add_test(NAME ${name} COMMAND ${target})
      set_tests_properties(${name} PROPERTIES COST ${cost} ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}${shared_filter}")
    endforeach()
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${area}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
