# Build settings that the game reads at compile time. Secrets have no literal in the code:
# they come from these cache variables (or, for the pass phrase, the environment at run time).
set(HOOPSTACK_SAVE_PASSPHRASE "Dövüş-Çiğ-kök42" CACHE STRING
    "Pass phrase of the save codec (default: 15 characters, 21 bytes of UTF-8)")
set(ATTRIBUTION_API_KEY "" CACHE STRING "Attribution analytics key: 32 upper-case letters and digits")
set(ANALYTICS_API_KEY "" CACHE STRING "Usage analytics key: 20 upper-case letters and digits")

set(HOOPSTACK_WARNINGS -Wall -Wextra -Wpedantic)
if(HOOPSTACK_WERROR)
  list(APPEND HOOPSTACK_WARNINGS -Werror)
endif()

# Build speed. lld links a test program in a quarter of the time GNU ld takes (scripts/install-deps.sh
# installs it; without it the default linker is used). The browser build links with Emscripten's own.
if(HOOPSTACK_LLD AND NOT EMSCRIPTEN)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld HOOPSTACK_HAVE_LLD)
  if(HOOPSTACK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# GCC collects its garbage less often with a larger minimum heap (1 GiB in place of 128 MiB): a big unity
# source compiles some 5-10% faster for about 150 MB more memory.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-heapsize=1048576)
endif()

# The sanitizer build optimises lightly (-O1, as the sanitizers advise): every check and assert stays, and
# the whole levels its tests play run several times faster than at -O0.
if(HOOPSTACK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing: every library gets coverage instrumentation and the sanitizers; only the fuzz targets link
# libFuzzer's main (fuzz/CMakeLists.txt).
if(HOOPSTACK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
