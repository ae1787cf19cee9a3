# The heavy headers nearly every file includes, precompiled once for the whole build: each target reuses
# a shared precompiled header, hoopstack_pch (the standard headers) or, for the test programs,
# hoopstack_test_pch (those and GoogleTest). One per target cost more to build than it saved.
# A reused header must have been compiled with the flags of the file that includes it: the donors are
# made where their first user is (so they get the same directory's compile options), with our warnings,
# and define no macros of their own; a user may define more.
set(HOOPSTACK_PCH_HEADERS <functional> <memory> <string> <vector>)

# hoopstack_pch_donor(NAME HEADERS...): an object library whose only job is to precompile HEADERS.
function(hoopstack_pch_donor name)
  set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiled only for its precompiled header.\n")
  add_library(${name} OBJECT ${source})
  target_compile_options(${name} PRIVATE ${HOOPSTACK_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# hoopstack_precompile(NAME): NAME includes the shared precompiled header.
function(hoopstack_precompile name)
  if(NOT HOOPSTACK_PCH)
    return()
  endif()
  if(NOT TARGET hoopstack_pch)
    hoopstack_pch_donor(hoopstack_pch ${HOOPSTACK_PCH_HEADERS})
  endif()
  target_precompile_headers(${name} REUSE_FROM hoopstack_pch)
endfunction()

# hoopstack_test_code(NAME): in a RelWithDebInfo build the test programs' own files are compiled at -O1
# with line tables only (-g1), enough for a backtrace: -O1 compiles them in about three quarters of the time
# of -O2, and -g1 in two thirds of that of -g; the tests run as fast, their time is spent in the libraries. The libraries they test keep -O2 and full
# debug information, and so does the Debug (ASan) build; HOOPSTACK_TEST_FULL_DEBUG_INFO gives the test
# programs full debug information too.
function(hoopstack_test_code name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  if(NOT HOOPSTACK_TEST_FULL_DEBUG_INFO)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
endfunction()

# hoopstack_precompile_test(NAME): the test program NAME includes the tests' shared precompiled header.
function(hoopstack_precompile_test name)
  if(NOT HOOPSTACK_PCH)
    return()
  endif()
  if(NOT TARGET hoopstack_test_pch)
    hoopstack_pch_donor(hoopstack_test_pch ${HOOPSTACK_PCH_HEADERS} <gtest/gtest.h>)
    target_link_libraries(hoopstack_test_pch PRIVATE GTest::gtest)
    hoopstack_test_code(hoopstack_test_pch)
  endif()
  target_precompile_headers(${name} REUSE_FROM hoopstack_test_pch)
endfunction()

# hoopstack_module(NAME DIR [DEPS...]): a static library of every .cpp in DIR.
function(hoopstack_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  # web_*.cpp are the browser build's own files (cmake/Web.cmake).
  if(NOT EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/web_[^/]*\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${HOOPSTACK_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARGN})
    hoopstack_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# hoopstack_test(NAME DIR [LIBS...]): one GoogleTest program of every .cpp in DIR, run by CTest. With
# NAME_SHARDS set to N the program runs as N CTest tests (NAME_1_of_N ...), each a share of its tests
# (GoogleTest's sharding), so that a long program does not keep the other cores waiting.
function(hoopstack_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${HOOPSTACK_WARNINGS})
  hoopstack_test_code(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  hoopstack_precompile_test(${name})
  # Unity builds compile a test program as one source (up to 16 files): its files share their fixture
  # headers and GoogleTest's templates.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_compile_definitions(${name} PRIVATE
    HOOPSTACK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    HOOPSTACK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(${name}_SHARDS)
    math(EXPR last "${${name}_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR shown "${index} + 1")
      set(shard ${name}_${shown}_of_${${name}_SHARDS})
      add_test(NAME ${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${shard} PROPERTIES TIMEOUT 600
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${${name}_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
endfunction()
