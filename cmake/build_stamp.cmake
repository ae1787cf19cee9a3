# Writes OUT, a header defining HOOPSTACK_BUILD_STAMP: 64 bits of the SHA-256 of the game's code and
# content (engine/, game/, content/ under ROOT), the same for every build of one tree (desktop, page,
# node). A replay carries it, so one recorded by other code or content is refused instead of playing
# wrong. OUT is only written when the stamp changes, so an unchanged tree rebuilds nothing.
#
#   cmake -DROOT=DIR -DOUT=FILE -P cmake/build_stamp.cmake
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/content/*" "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp"
     "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
list(SORT files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${ROOT}/${f}" h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 stamp "${all}")
string(SUBSTRING "${stamp}" 0 16 stamp)
set(text "// Written by cmake/build_stamp.cmake.\n#pragma once\n#define HOOPSTACK_BUILD_STAMP 0x${stamp}ull\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
