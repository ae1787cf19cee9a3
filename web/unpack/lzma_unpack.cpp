/*
 * Decodes a whole LZMA stream in memory. lzma_unpacked_size gives the caller the output size, and
 * lzma_unpack then checks the header, resets the shared Model and decodes until that many bytes
 * are written. RangeDecoder turns input into bits using probabilities in Model that adapt after
 * each use, and those bits choose between a literal byte and a copy of earlier output. The output
 * itself serves as the dictionary, so no window is kept. Calls must not overlap, because they
 * share the one Model.
 */
#include "web/unpack/lzma_unpack.h"

namespace {

// Normalize keeps range at or above this, so range >> 11 in Bit is at least 8192 and bound is
// never 0.
constexpr std::uint32_t kTop = 1u << 24;
constexpr std::uint16_t kHalf = 1024;  // probabilities are in 1/2048ths
// One properties byte, four of dictionary size (not read here) and eight of unpacked size.
constexpr std::size_t kHeader = 13;
constexpr std::uint64_t kMaxSize = 256u << 20;
// xz writes at most 4 literal context and position bits between them.
constexpr int kMaxLiteralBits = 4;

struct Lengths {
    std::uint16_t choice[2];
    std::uint16_t low[16 << 3];
    std::uint16_t mid[16 << 3];
    std::uint16_t high[256];
};

struct Model {
    // Each context has 0x300 entries: 0x100 for the plain tree and 0x100 for each value of the
    // match bit.
    std::uint16_t literal[0x300 << kMaxLiteralBits];
    std::uint16_t isMatch[12 << 4], isRep[12], isRepG0[12], isRepG1[12], isRepG2[12], isRep0Long[12 << 4];
    std::uint16_t slots[4 << 6], special[115], align[16];
    Lengths match, rep;
};

// One model: the page unpacks its files one at a time.
Model model;

template <std::size_t N>
void Reset(std::uint16_t (&probs)[N]) {
    for (std::uint16_t& p : probs) p = kHalf;
}

void Reset(Lengths& l) {
    Reset(l.choice);
    Reset(l.low);
    Reset(l.mid);
    Reset(l.high);
}

struct RangeDecoder {
    const std::uint8_t* at;
    const std::uint8_t* end;
    std::uint32_t range;
    std::uint32_t code;
    bool short_;  // read past the end: the result is refused

    // One byte is enough to restore range after a Bit or a Direct step. Past the end, zeros are
    // shifted in and short_ is set, so decoding continues without reading outside the input until
    // lzma_unpack checks the flag.
    void Normalize() {
        if (range >= kTop) return;
        range <<= 8;
        if (at == end) {
            short_ = true;
            code <<= 8;
            return;
        }
        code = (code << 8) | *at++;
    }

    // p is the chance of a 0 bit. From 1024, a 0 moves it to 1056 and a 1 to 992; the shifts keep
    // it within 31 to 2017, so neither outcome gets an empty range.
    unsigned Bit(std::uint16_t& p) {
        const std::uint32_t bound = (range >> 11) * p;
        unsigned bit;
        if (code < bound) {
            range = bound;
            p = static_cast<std::uint16_t>(p + ((2048 - p) >> 5));
            bit = 0;
        } else {
            range -= bound;
            code -= bound;
            p = static_cast<std::uint16_t>(p - (p >> 5));
            bit = 1;
        }
        Normalize();
        return bit;
    }

    // The leading 1 in m makes each prefix its own index. Bits 1, 0, 1 take m through 3, 6 and 13,
    // and 13 - 8 gives 5.
    unsigned Tree(std::uint16_t* probs, int bits) {
        unsigned m = 1;
        for (int k = 0; k < bits; ++k) m = (m << 1) | Bit(probs[m]);
        return m - (1u << bits);
    }

    // Same walk, but the first bit read is the lowest: 1, 1, 0 gives 3.
    unsigned ReverseTree(std::uint16_t* probs, int bits) {
        unsigned m = 1, value = 0;
        for (int k = 0; k < bits; ++k) {
            const unsigned bit = Bit(probs[m]);
            m = (m << 1) | bit;
            value |= bit << k;
        }
        return value;
    }

    // Bits with even odds, which use no probability.
    std::uint32_t Direct(int bits) {
        std::uint32_t value = 0;
        for (int k = 0; k < bits; ++k) {
            range >>= 1;
            const std::uint32_t bit = code >= range ? 1 : 0;
            if (bit) code -= range;
            value = (value << 1) | bit;
            Normalize();
        }
        return value;
    }
};

// Returns 0 to 271; the caller adds the minimum copy length of 2.
unsigned Length(RangeDecoder& rc, Lengths& l, unsigned posState) {
    if (rc.Bit(l.choice[0]) == 0) return rc.Tree(l.low + (posState << 3), 3);
    if (rc.Bit(l.choice[1]) == 0) return 8 + rc.Tree(l.mid + (posState << 3), 3);
    return 16 + rc.Tree(l.high, 8);
}

}  // namespace

extern "C" {

std::int64_t lzma_unpacked_size(const std::uint8_t* in, std::size_t inLength) {
    if (inLength < kHeader) return -1;
    std::uint64_t size = 0;
    // The size is little-endian, so the highest byte is taken first.
    for (int k = 7; k >= 0; --k) size = (size << 8) | in[5 + k];
    return size > kMaxSize ? -1 : static_cast<std::int64_t>(size);
}

int lzma_unpack(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t outLength) {
    if (inLength < kHeader + 5) return kLzmaTooShort;
    const unsigned props = in[0];
    if (props >= 9 * 5 * 5) return kLzmaBadProperties;
    const unsigned lc = props % 9, lp = (props / 9) % 5, pb = props / 45;
    // Keeps the context index below 16, the number of contexts in Model::literal.
    if (lc + lp > kMaxLiteralBits) return kLzmaBadProperties;
    const std::int64_t size = lzma_unpacked_size(in, inLength);
    if (size < 0) return kLzmaSizeUnknown;
    if (static_cast<std::uint64_t>(size) != outLength) return kLzmaWrongSize;
    if (in[kHeader] != 0) return kLzmaFirstByte;

    Model& m = model;
    // The tables still hold what the previous call adapted, so all must go back to even odds.
    Reset(m.literal);
    Reset(m.isMatch);
    Reset(m.isRep);
    Reset(m.isRepG0);
    Reset(m.isRepG1);
    Reset(m.isRepG2);
    Reset(m.isRep0Long);
    Reset(m.slots);
    Reset(m.special);
    Reset(m.align);
    Reset(m.match);
    Reset(m.rep);

    RangeDecoder rc{in + kHeader + 5, in + inLength, 0xFFFFFFFFu, 0, false};
    for (int k = 1; k <= 4; ++k) rc.code = (rc.code << 8) | in[kHeader + k];
    const std::size_t pbMask = (std::size_t{1} << pb) - 1, lpMask = (std::size_t{1} << lp) - 1;
    unsigned state = 0;
    std::uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    std::size_t o = 0;
    while (o < outLength) {
        if (rc.short_) return kLzmaEndsEarly;
        const unsigned posState = static_cast<unsigned>(o & pbMask);
        if (rc.Bit(m.isMatch[(state << 4) + posState]) == 0) {
            const unsigned previous = o > 0 ? out[o - 1] : 0;
            // The context joins the low lp bits of the position to the top lc bits of the previous
            // byte. With lc 3, lp 0 and previous 0x41, it is 2.
            std::uint16_t* probs = m.literal + 0x300 * (((o & lpMask) << lc) + (previous >> (8 - lc)));
            unsigned symbol = 1;
            // States from 7 up follow a copy. The byte at the last distance then guides the
            // literal until the first bit that differs, after which the plain tree finishes it.
            if (state >= 7) {
                if (rep0 >= o) return kLzmaCopyBeforeStart;
                unsigned matchByte = out[o - rep0 - 1];
                while (symbol < 0x100) {
                    const unsigned matchBit = (matchByte >> 7) & 1;
                    matchByte <<= 1;
                    const unsigned bit = rc.Bit(probs[((1 + matchBit) << 8) + symbol]);
                    symbol = (symbol << 1) | bit;
                    if (matchBit != bit) break;
                }
            }
            while (symbol < 0x100) symbol = (symbol << 1) | rc.Bit(probs[symbol]);
            out[o++] = static_cast<std::uint8_t>(symbol);
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        unsigned length;
        if (rc.Bit(m.isRep[state]) == 0) {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            length = Length(rc, m.match, posState);
            state = state < 7 ? 7 : 10;
            // Length is still without its 2 here, so copies of 2, 3, 4 and 5 or more bytes each
            // have their own slot table.
            const unsigned slot = rc.Tree(m.slots + ((length < 3 ? length : 3) << 6), 6);
            if (slot < 4) {
                rep0 = slot;
            } else {
                // The slot gives the top two bits and the count of the rest: slot 10 gives 4 more
                // bits from base 32, so 32 to 47. rep0 holds the distance minus one.
                const int bits = static_cast<int>(slot >> 1) - 1;
                rep0 = (2u | (slot & 1)) << bits;
                if (slot < 14) {
                    // rep0 - slot packs the trees together: slot 4 starts at 0 and slot 13 at 83,
                    // whose last index, 114, ends the table.
                    rep0 += rc.ReverseTree(m.special + rep0 - slot, bits);
                } else {
                    rep0 += rc.Direct(bits - 4) << 4;
                    rep0 += rc.ReverseTree(m.align, 4);
                }
                if (rep0 == 0xFFFFFFFFu) return kLzmaEndsBeforeSize;
            }
        } else {
            if (rc.Bit(m.isRepG0[state]) == 0) {
                // A one-byte copy from the last distance, with no length coded.
                if (rc.Bit(m.isRep0Long[(state << 4) + posState]) == 0) {
                    if (rep0 >= o) return kLzmaCopyBeforeStart;
                    state = state < 7 ? 9 : 11;
                    out[o] = out[o - rep0 - 1];
                    ++o;
                    continue;
                }
            } else {
                // The chosen distance moves to the front and the newer ones shift back: picking
                // rep2 from 5, 9, 20, 7 leaves 20, 5, 9, 7.
                std::uint32_t distance;
                if (rc.Bit(m.isRepG1[state]) == 0) {
                    distance = rep1;
                } else {
                    if (rc.Bit(m.isRepG2[state]) == 0) {
                        distance = rep2;
                    } else {
                        distance = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = distance;
            }
            length = Length(rc, m.rep, posState);
            state = state < 7 ? 8 : 11;
        }
        length += 2;
        if (rep0 >= o) return kLzmaCopyBeforeStart;
        // Subtracting cannot wrap, as o is below outLength here.
        if (length > outLength - o) return kLzmaCopyPastEnd;
        const std::uint8_t* from = out + (o - rep0 - 1);
        // Must go forward byte by byte, because source and target may overlap: rep0 0 with length
        // 5 repeats the last byte five times.
        for (unsigned k = 0; k < length; ++k) out[o + k] = from[k];
        o += length;
    }
    // The last bits may be read from bytes past the end only while the output is being completed.
    return rc.short_ ? kLzmaEndsEarly : kLzmaOk;
}

#if defined(__wasm__)
// The page's one buffer, at the start of the heap, grown to `bytes`: the packed file, then its unpacked bytes.
extern unsigned char __heap_base;
unsigned char* lzma_buffer(std::size_t bytes) {
    const std::size_t start = reinterpret_cast<std::size_t>(&__heap_base);
    const std::size_t have = __builtin_wasm_memory_size(0) * 65536;
    // Memory grows in whole 65536-byte pages, so one missing byte adds a page. Every call returns
    // the same address.
    if (start + bytes > have && __builtin_wasm_memory_grow(0, (start + bytes - have + 65535) / 65536) == static_cast<std::size_t>(-1))
        return nullptr;
    return &__heap_base;
}
#endif

}
