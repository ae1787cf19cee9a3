# The heavy headers nearly every file includes, parsed once instead of once per file. One header is
# precompiled for all the libraries and one for all the test programs, each by a target of its own
# without definitions (the compiler refuses a header made with a macro its user lacks), and every target
# reuses it: a copy per target cost a fifth of a clean build. A target of one or two files gains nothing.
function(hoopstack_precompile name)
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  if(NOT HOOPSTACK_PCH OR count LESS_EQUAL 2)
    return()
  endif()
  # hoopstack_pch for the libraries, hoopstack_pch_gtest_gtest_h for the tests' extra header.
  set(origin hoopstack_pch)
  if(ARGN)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" extra "${ARGN}")
    string(REGEX REPLACE "^_|_$" "" extra "${extra}")
    set(origin ${origin}_${extra})
  endif()
  if(NOT TARGET ${origin})
    add_library(${origin} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_origin.cpp)
    target_compile_options(${origin} PRIVATE ${HOOPSTACK_WARNINGS})
    if("<gtest/gtest.h>" IN_LIST ARGN)
      target_link_libraries(${origin} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${origin} PRIVATE <functional> <memory> <string> <vector> ${ARGN})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${origin})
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

# hoopstack_test(NAME DIR [LIBS...]): one GoogleTest program of every .cpp in DIR, run by CTest.
function(hoopstack_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${HOOPSTACK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  hoopstack_precompile(${name} <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE
    HOOPSTACK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    HOOPSTACK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
