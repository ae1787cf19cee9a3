# The browser build: the engine, the game and the page's program compiled to WebAssembly by Debian's
# Emscripten (emcmake cmake; scripts/web.sh runs it). Only what the page needs is built: no tests,
# benchmarks, desktop backends or command-line program. The target `site` fills ${CMAKE_BINARY_DIR}/site
# with index.html, the program's script, wasm and data file (the content folder) under hashed names, the
# service worker, the web app manifest and the icons (web/tools/stamp_site.mjs).
#
# Build-machine tools it runs: node (to bundle the crypto library from web/node_modules, which
# `npm ci --prefix web` installs, to pack the content and minify the script), xz (to compress the program's
# files) and zopfli.

set(web_generated ${CMAKE_BINARY_DIR}/generated/web)
set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_program ${web_generated}/program)
file(MAKE_DIRECTORY ${web_generated} ${web_site} ${web_program})

# Small and without debug information, whatever the build type says. The level is a setting so that a
# build of another level can be played against this one (tests/web/optimisation_levels_test.mjs).
set(HOOPSTACK_WEB_OPT Oz CACHE STRING "Optimisation level of the browser build (Oz, Os, O2, ...)")
set(web_opt -${HOOPSTACK_WEB_OPT})
string(REGEX REPLACE "-O[0-9sz]|-g[0-9]?" "" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
add_compile_options(${web_opt} -g0)
# No sibling-call optimisation. This LLVM (14) turns a call in tail position that passes a struct by
# value into a return_call after it has given back its stack frame, where the struct's copy lives; the
# callee's own frame then overwrites the copy (LLVM issue 124443, fixed upstream by refusing such tail
# calls). Where small functions stay out of line (-Oz), Vector3::Lerp handing its vectors on to
# LerpUnclamped did this, and the game played differently. The routines' handovers, which must be tail
# calls, still are: the language requires them (musttail) and they pass no struct.
add_compile_options(-fno-optimize-sibling-calls)
# Link-time optimisation: code the page never reaches goes, across libraries (about 6 KB of the gzip'd wasm).
add_compile_options(-flto)
add_link_options(-flto)
# The scene and controller loaders catch the JSON parser's errors: WebAssembly's own exceptions, which cost
# neither code size nor a call into JavaScript at every call that may throw (browsers since 2022).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# nlohmann's header from the build machine, without the rest of its /usr/include.
find_path(HOOPSTACK_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT HOOPSTACK_NLOHMANN_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp was not found: install nlohmann-json3-dev (scripts/install-deps.sh)")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK ${HOOPSTACK_NLOHMANN_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/web-include/nlohmann SYMBOLIC)
# This Emscripten's libc++ (13) falls short of C++20 in a few places the sources use: web/include fills them
# in (a <coroutine> in std, from_chars for double, some range algorithms), ahead of every file.
include_directories(SYSTEM BEFORE ${PROJECT_SOURCE_DIR}/web/include ${CMAKE_BINARY_DIR}/web-include)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/include/libcxx_compat.h -Wno-deprecated-experimental-coroutine)
# Routines hand over to each other by tail calls (symmetric transfer); this LLVM needs the wasm feature for
# it (browsers have it since 2023: Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

add_subdirectory(engine)
add_subdirectory(game)

# The platform: the browser's files, not the desktop's.
get_target_property(web_platform_sources engine_platform SOURCES)
list(FILTER web_platform_sources EXCLUDE REGEX "/sdl_[^/]*\\.cpp$")
set_target_properties(engine_platform PROPERTIES SOURCES "${web_platform_sources}")

# The desktop's file store is a library of its own: the headless program for node keeps its data folder
# in files, the page keeps none (app/web_no_file_store.cpp).
get_target_property(web_store_sources engine_store SOURCES)
set(web_file_store_sources ${web_store_sources})
list(FILTER web_store_sources EXCLUDE REGEX "/(file_backend|folder_lock)\\.cpp$")
list(FILTER web_file_store_sources INCLUDE REGEX "/(file_backend|folder_lock)\\.cpp$")
set_target_properties(engine_store PROPERTIES SOURCES "${web_store_sources}")
add_library(engine_store_files STATIC ${web_file_store_sources})
target_include_directories(engine_store_files PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(engine_store_files PRIVATE ${HOOPSTACK_WARNINGS})
target_link_libraries(engine_store_files PUBLIC engine_store)

# The renderer without FreeType and libpng: the browser draws the glyph atlas, pictures are its business.
file(GLOB web_render_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/render/*.cpp)
list(FILTER web_render_sources EXCLUDE REGEX "/(font_raster|png_writer)\\.cpp$")
add_library(engine_render STATIC ${web_render_sources})
target_include_directories(engine_render PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(engine_render PRIVATE ${HOOPSTACK_WARNINGS})
target_link_libraries(engine_render PUBLIC engine_runtime engine_platform)

# The save codec's MD5 and Triple DES, bundled for the page from web/node_modules (web/tools/bundle_crypto.mjs).
find_program(HOOPSTACK_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_node_modules ${PROJECT_SOURCE_DIR}/web/node_modules)
foreach(package des.js js-md5 inherits minimalistic-assert)
  if(NOT EXISTS ${web_node_modules}/${package}/package.json)
    message(FATAL_ERROR "${package} is missing from web/node_modules: run 'npm ci --prefix web' (scripts/web.sh does)")
  endif()
endforeach()
add_custom_command(OUTPUT ${web_generated}/crypto.js
  COMMAND ${HOOPSTACK_NODE} ${PROJECT_SOURCE_DIR}/web/tools/bundle_crypto.mjs ${web_node_modules} ${web_generated}/crypto.js
  DEPENDS ${PROJECT_SOURCE_DIR}/web/tools/bundle_crypto.mjs ${PROJECT_SOURCE_DIR}/web/package-lock.json
  COMMENT "Bundling MD5 and Triple DES")
add_custom_target(web_crypto DEPENDS ${web_generated}/crypto.js)

# The content as the page loads it: JSON minified (web/tools/pack_content.mjs).
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(web_packed_content ${web_generated}/content)
add_custom_command(OUTPUT ${web_generated}/content.stamp
  COMMAND ${HOOPSTACK_NODE} ${PROJECT_SOURCE_DIR}/web/tools/pack_content.mjs ${PROJECT_SOURCE_DIR}/content ${web_packed_content}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_generated}/content.stamp
  DEPENDS ${web_content} ${PROJECT_SOURCE_DIR}/web/tools/pack_content.mjs
  COMMENT "Packing the content for the page")
add_custom_target(web_content DEPENDS ${web_generated}/content.stamp)

# The page's program.
set(web_glue ${PROJECT_SOURCE_DIR}/web/glue/library_hoopstack.js)
add_executable(hoopstack_web ${PROJECT_SOURCE_DIR}/app/web_main.cpp ${PROJECT_SOURCE_DIR}/app/web_codec_calls.cpp
               ${PROJECT_SOURCE_DIR}/app/command_line.cpp ${PROJECT_SOURCE_DIR}/app/web_no_file_store.cpp)
target_compile_options(hoopstack_web PRIVATE ${HOOPSTACK_WARNINGS})
target_link_libraries(hoopstack_web PRIVATE game engine_render)
add_dependencies(hoopstack_web web_crypto web_content)
set_target_properties(hoopstack_web PROPERTIES
  OUTPUT_NAME hoopstack
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${web_program}
  LINK_DEPENDS "${web_glue};${web_generated}/crypto.js;${web_generated}/content.stamp")
target_link_options(hoopstack_web PRIVATE
  ${web_opt} -g0
  -sENVIRONMENT=web
  -sMALLOC=emmalloc
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  # What the page runs on anyway (tail calls: Chrome 112, Firefox 121, Safari 18.2): no code for older ones.
  -sMIN_CHROME_VERSION=112 -sMIN_FIREFOX_VERSION=121 -sMIN_SAFARI_VERSION=180200 -sTEXTDECODER=2
  -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0 -sGL_TRACK_ERRORS=0 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # Only what the page hands the program (web/index.html), and no setjmp, which nothing uses.
  "-sINCOMING_MODULE_JS_API=[arguments,canvas,print,printErr,onAbort,instantiateWasm,preRun,postRun,locateFile]"
  -sSUPPORT_LONGJMP=0
  --js-library ${web_glue}
  --pre-js ${web_generated}/crypto.js
  --preload-file ${web_packed_content}@/content)

# Binaryen's optimiser once more over the linked wasm, to a fixed point (about 3 KB of the gzip'd wasm), with
# only the features the program is built for.
find_program(HOOPSTACK_WASM_OPT wasm-opt NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(TARGET hoopstack_web POST_BUILD
  COMMAND ${HOOPSTACK_NODE} ${PROJECT_SOURCE_DIR}/web/tools/minify_script.mjs ${web_program}/hoopstack.js
  COMMAND ${HOOPSTACK_WASM_OPT} --enable-tail-call --enable-exception-handling --enable-sign-ext --enable-mutable-globals
          -${HOOPSTACK_WEB_OPT} --converge ${web_program}/hoopstack.wasm -o ${web_program}/hoopstack.wasm
  COMMENT "Minifying the page's script and optimising its wasm once more")

# The page's unpacker of the program's files: a wasm of its own, without the runtime (web/tools/lzma.mjs).
add_executable(hoopstack_unpack ${PROJECT_SOURCE_DIR}/web/unpack/lzma_unpack.cpp)
target_include_directories(hoopstack_unpack PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(hoopstack_unpack PRIVATE ${HOOPSTACK_WARNINGS} -O2 -fno-exceptions)
set_target_properties(hoopstack_unpack PROPERTIES SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${web_generated})
target_link_options(hoopstack_unpack PRIVATE -O2 --no-entry -sSTANDALONE_WASM -sEXPORTED_FUNCTIONS=_lzma_unpack,_lzma_buffer
                    -sTOTAL_STACK=65536 -sINITIAL_MEMORY=262144 -sALLOW_MEMORY_GROWTH=1 -fno-exceptions)

# Function names kept in the wasm, for a breakdown of its size by source area (web/tools/wasm_areas.py).
option(HOOPSTACK_WEB_FUNCTION_NAMES "Keep function names in the browser build's wasm" OFF)
if(HOOPSTACK_WEB_FUNCTION_NAMES)
  target_link_options(hoopstack_web PRIVATE --profiling-funcs)
endif()

# The page itself (ours, since this Emscripten's own HTML output does not work), the program under hashed
# names, the service worker, the manifest and the icons; then compressed copies for the server to send as
# they are, and the page's weight, printed.
set(web_page_sources ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/sw.js
    ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${PROJECT_SOURCE_DIR}/web/tools/stamp_site.mjs
    ${PROJECT_SOURCE_DIR}/web/tools/make_icons.mjs ${PROJECT_SOURCE_DIR}/web/tools/lzma.mjs ${PROJECT_SOURCE_DIR}/web/tools/compress_site.mjs)
add_custom_command(OUTPUT ${web_generated}/site.stamp
  COMMAND ${HOOPSTACK_NODE} ${PROJECT_SOURCE_DIR}/web/tools/stamp_site.mjs ${web_program} ${PROJECT_SOURCE_DIR}/web ${web_site}
          ${web_generated}/hoopstack_unpack.wasm
  COMMAND ${HOOPSTACK_NODE} ${PROJECT_SOURCE_DIR}/web/tools/compress_site.mjs ${web_site}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_generated}/site.stamp
  DEPENDS hoopstack_web hoopstack_unpack ${web_page_sources}
  COMMENT "Laying out and compressing the page's files"
  USES_TERMINAL)
add_custom_target(site ALL DEPENDS ${web_generated}/site.stamp hoopstack_web)

# The headless program for node, with the page's compiler and flags: built on request (the test command
# builds it at two optimisation levels and compares their traces).
add_executable(hoopstack_node EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/app/node_main.cpp
               ${PROJECT_SOURCE_DIR}/app/headless_run.cpp ${PROJECT_SOURCE_DIR}/app/command_line.cpp)
target_compile_options(hoopstack_node PRIVATE ${HOOPSTACK_WARNINGS})
target_link_libraries(hoopstack_node PRIVATE game engine_runtime engine_store_files)
add_dependencies(hoopstack_node web_crypto)
set_target_properties(hoopstack_node PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node
  LINK_DEPENDS "${web_glue};${web_generated}/crypto.js")
target_link_options(hoopstack_node PRIVATE
  ${web_opt} -g0
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  --js-library ${web_glue}
  --pre-js ${web_generated}/crypto.js)
