// The page's unpacker of its program files: the .lzma format Debian's xz writes (web/tools/lzma.mjs packs
// them), with the unpacked size in its header. Built alone into a small wasm the page runs before the program
// (cmake/Web.cmake), and natively for its tests.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// What lzma_unpack found; the page and the tools turn each into words (web/tools/lzma.mjs).
enum LzmaResult : int {
    kLzmaOk = 0,
    kLzmaTooShort = 1,      // shorter than a header
    kLzmaBadProperties,     // not an LZMA header
    kLzmaSizeUnknown,       // no size (or one over 256 MiB) in the header
    kLzmaWrongSize,         // the caller's output is not the header's size
    kLzmaFirstByte,         // the range coder's first byte is not 0
    kLzmaEndsEarly,         // the input ends before the output is whole
    kLzmaCopyBeforeStart,   // a copy reaches before the first byte
    kLzmaCopyPastEnd,       // a copy runs past the size
    kLzmaEndsBeforeSize,    // an end marker before the size
};

// The unpacked size the header names, or -1 when it names none the page takes (see kLzmaSizeUnknown).
std::int64_t lzma_unpacked_size(const std::uint8_t* in, std::size_t inLength);

// Unpacks `in` into `out`, which holds exactly the header's size.
int lzma_unpack(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t outLength);

}
