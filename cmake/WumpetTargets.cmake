# wumpet_lto_objects(<library>): its objects also carry the form a link-time optimised link reads.
function(wumpet_lto_objects name)
  if(WUMPET_LTO_ACTIVE)
    target_compile_options(${name} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
endfunction()

# wumpet_lto_link(<executable>): linked as one optimised whole, with the floating-point options of
# the compile named again. The last of -fno-lto and -flto counts, and the target's options follow
# the directory's.
function(wumpet_lto_link name)
  if(WUMPET_LTO_ACTIVE)
    target_link_options(${name} PRIVATE -flto -flto=auto -fno-fast-math -ffp-contract=off -fno-lifetime-dse)
  endif()
endfunction()

# wumpet_unity(<target>): compiled eight files at a time. Most of a file's compile is the headers
# it includes, paid once per batch instead of once per file. The compiler takes each file of a
# batch for a header and would warn of every class kept in a file's anonymous namespace.
function(wumpet_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# wumpet_library(<name> DIR <dir> [UNITY] [EXCLUDE <subdir>...] [DEPS <target>...])
# One static library per subsystem folder. Sources are globbed, so a new file needs no edit here.
# UNITY: compiled in batches (wumpet_unity); for the folders whose files keep their private names
# apart.
function(wumpet_library name)
  cmake_parse_arguments(W "UNITY" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${W_DIR}/*.cpp ${W_DIR}/*.c ${W_DIR}/*.h)
  foreach(ex IN LISTS W_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${W_DIR}/${ex}/")
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "\\.h$")
  if(srcs)
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${W_DIR}/*.h)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${W_DEPS})
    wumpet_lto_objects(${name})
    if(W_UNITY)
      wumpet_unity(${name})
    endif()
  else()
    # A subsystem still to come: an empty library until its first file lands.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${W_DEPS})
  endif()
endfunction()

# wumpet_test(<name> DIR <dir> | FILES <file>... [OWN_PCH] DEPS <target>...)
# One test program per folder of tests/ (FILES: those files of it alone). CTest runs each program
# whole, split into a few shards that run side by side: one process per case would spend most of
# the run starting processes (and, under the sanitizers, setting up their shadow memory and the GL
# driver) again and again.
# Each shard runs its cases in a new random order every time, so that no case leans on another;
# the seed is printed first, for running a failure again in the same order.
set(WUMPET_TEST_SHARDS 4 CACHE STRING "Shards each test program is split into")
set(WUMPET_TEST_ENV
  "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true")

function(wumpet_test name)
  cmake_parse_arguments(W "OWN_PCH" "DIR" "FILES;DEPS" ${ARGN})
  if(W_FILES)
    set(srcs ${W_FILES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${W_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${W_DEPS} wumpet_test_support GTest::gtest GTest::gmock)
  # One precompiled gtest/gmock header serves the programs compiled with the same flags: making it
  # once per program cost as much as a test file. OWN_PCH: a program whose libraries add flags
  # that change the header (-pthread defines _REENTRANT) makes its own, or the compiler would not
  # use the shared one. The ThreadSanitizer build makes test_scene alone: sharing there would
  # build the owner too.
  get_property(pch_owner GLOBAL PROPERTY WUMPET_TEST_PCH_OWNER)
  if(pch_owner AND NOT W_OWN_PCH AND NOT WUMPET_TSAN)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    if(NOT pch_owner AND NOT W_OWN_PCH)
      set_property(GLOBAL PROPERTY WUMPET_TEST_PCH_OWNER ${name})
    endif()
  endif()
  # The precompiled header's load is a large part of a test file's compile: once per batch.
  wumpet_unity(${name})
  # The code under test is optimised in its libraries; the tests themselves need not be.
  target_compile_options(${name} PRIVATE -O0)
  math(EXPR last "${WUMPET_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
    set_tests_properties(${name}/${shard} PROPERTIES TIMEOUT 900
      ENVIRONMENT "${WUMPET_TEST_ENV};GTEST_TOTAL_SHARDS=${WUMPET_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
