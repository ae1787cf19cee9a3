# The heavy headers nearly every file includes, parsed once per target instead of once per file. A target
# of one or two files gains nothing from it.
function(hoopstack_precompile name)
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  if(HOOPSTACK_PCH AND count GREATER 2)
    target_precompile_headers(${name} PRIVATE <functional> <memory> <string> <vector> ${ARGN})
  endif()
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
