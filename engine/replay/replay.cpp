/*
 * Packs a Replay into compact bytes and unpacks it again, wraps those bytes as Base64url text, and
 * conditions live input so that it packs well. EncodeReplay and DecodeReplay both walk the frames
 * with the previous frame in hand, starting from a default InputState, and both rely on Move to
 * predict the next one. The encoder writes a motion only after Move has reproduced the recorded
 * frame bit for bit; otherwise WriteWhole stores the fields that changed and ReadWhole restores
 * them. A change to Move, to the order of fields or to GridFrameTime therefore changes what
 * existing bytes decode to.
 */
#include "engine/replay/replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The same bits as another type (this Emscripten's library has no std::bit_cast).
template <typename To, typename From>
To BitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Motion codes run from 0 to 224, so the first value past them is free to be the wide motion op.
constexpr std::uint8_t kMotionCodes = 225;  // 15 x 15 corrections of -7..7 points each way
constexpr std::uint8_t kWideMotion = 225;
constexpr std::uint8_t kRepeat = 226;
constexpr std::uint8_t kWholeFrame = 227;
constexpr int kNarrow = 7;

// These bits go into the encoded frame, so their values are part of the format. Fields follow the
// mask in the order WriteWhole emits them, which ReadWhole must repeat.
enum WholeFields : std::uint32_t {
    kTouchCount = 1u << 0,
    kPointerPosition = 1u << 1,
    kTouchPosition = 1u << 2,
    kScreenSize = 1u << 3,
    kSafeInsets = 1u << 4,
    kPixelsPerPoint = 1u << 5,
    kPointerMoved = 1u << 6,   // the pointer position as a move in points (in place of kPointerPosition)
    kTouchOnPointer = 1u << 7, // the first touch where the pointer now is (in place of kTouchPosition)
    kAllFields = (1u << 8) - 1,
};

// Comparing bits is stricter than == for zeros, as 0.0 and -0.0 differ, and looser for NaN, which
// equals itself when its bits match.
bool SameBits(float a, float b) { return BitsAs<std::uint32_t>(a) == BitsAs<std::uint32_t>(b); }
bool SameBits(Vector2 a, Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
bool SameBits(const ScreenInsets& a, const ScreenInsets& b) {
    return SameBits(a.left, b.left) && SameBits(a.top, b.top) && SameBits(a.right, b.right) && SameBits(a.bottom, b.bottom);
}

// ---------------------------------------------------------------- bytes

class Writer {
public:
    void Byte(std::uint8_t b) { _out.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
    // 0xAC 0x02.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small moves either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void Zigzag(std::int64_t v) { Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    // Lowest byte first by shifting, so the result does not depend on the machine's byte order.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Float(float f) { Fixed(BitsAs<std::uint32_t>(f), 4); }
    void Append(const std::string& bytes) { _out += bytes; }
    std::string& Out() { return _out; }

private:
    std::string _out;
};

// Reads back what Writer wrote. Each read returns false when the bytes run out, and the position
// is not rewound, so a caller gives up on the first failure. It holds a view only: the bytes must
// outlive it.
class Reader {
public:
    explicit Reader(std::string_view in) : _in(in) {}
    bool Byte(std::uint8_t& b) {
        if (_at >= _in.size()) return false;
        b = static_cast<std::uint8_t>(_in[_at++]);
        return true;
    }
    bool Varint(std::uint64_t& v) {
        v = 0;
        // Ten bytes at most, with shifts of 0 to 63; a tenth byte that still asks for another one
        // fails.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Zigzag(std::int64_t& v) {
        std::uint64_t u = 0;
        if (!Varint(u)) return false;
        // Undoes the fold: u = 3 gives 1 ^ -1, which is -2.
        v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
        return true;
    }
    bool Fixed(std::uint64_t& v, int bytes) {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= static_cast<std::uint64_t>(b) << (8 * i);
        }
        return true;
    }
    // Finite only: nothing a device reports is infinite or NaN.
    bool Float(float& f) {
        std::uint64_t v = 0;
        if (!Fixed(v, 4)) return false;
        f = BitsAs<float>(static_cast<std::uint32_t>(v));
        return std::isfinite(f);
    }
    bool Done() const { return _at == _in.size(); }

private:
    std::string_view _in;
    std::size_t _at = 0;
};

// ---------------------------------------------------------------- positions on the point grid

struct Cell {
    // The coordinates mean something only when valid is set; CellOf can leave them partly filled
    // in otherwise.
    std::int64_t x = 0, y = 0;
    bool valid = false;
};

// Up to 2^24 a float holds each whole number exactly, so turning a cell back into a float loses
// nothing.
constexpr double kMaxCell = 1 << 24;

// Finds the whole number of units nearest to the value and accepts it only if multiplying back
// gives the very same float. With a unit of 3, 12 is cell 4, while 13 rounds to 4, comes back as
// 12 and is refused. Negative zero is refused too, as cell 0 comes back as positive zero.
bool OnGrid(float value, float unit, std::int64_t& cell) {
    if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(value)) return false;
    const double k = std::nearbyint(static_cast<double>(value) / unit);
    // Checked before the cast, since converting a double that does not fit an int64 is undefined.
    if (!(std::abs(k) < kMaxCell)) return false;
    cell = static_cast<std::int64_t>(k);
    return SameBits(static_cast<float>(cell) * unit, value);
}

Cell CellOf(Vector2 position, float unit) {
    Cell c;
    c.valid = OnGrid(position.x, unit, c.x) && OnGrid(position.y, unit, c.y);
    return c;
}

// What a motion op makes of the frame before: the pointer moved by (rx, ry) points.
bool Move(const InputState& before, std::int64_t rx, std::int64_t ry, InputState& after) {
    // Encoder and decoder both build the frame here, so a motion op needs to carry no more than rx
    // and ry. The unit is that of the frame before; false means that its pointer is off the grid
    // or that the move leads out of range.
    const float unit = before.pixelsPerPoint;
    const Cell from = CellOf(before.pointerPosition, unit);
    if (!from.valid) return false;
    const std::int64_t x = from.x + rx, y = from.y + ry;
    if (!(std::abs(static_cast<double>(x)) < kMaxCell && std::abs(static_cast<double>(y)) < kMaxCell)) return false;
    after = before;
    // Press and release last one frame, so a motion clears them, while pointerHeld carries over
    // from the frame before.
    after.pointerDown = after.pointerUp = false;
    after.pointerPosition = {static_cast<float>(x) * unit, static_cast<float>(y) * unit};
    // A touch that sat exactly on the pointer travels with it; any other stays where it was.
    if (SameBits(before.firstTouchPosition, before.pointerPosition)) after.firstTouchPosition = after.pointerPosition;
    const TouchPhase phase = before.firstTouchPhase;
    // A live touch becomes Moved or Stationary by whether its position changed, so Began lasts a
    // single frame. With no touch, or one that ended or was canceled, the phase is kept.
    if (after.touchCount > 0 && (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary))
        after.firstTouchPhase =
            SameBits(after.firstTouchPosition, before.firstTouchPosition) ? TouchPhase::Stationary : TouchPhase::Moved;
    return true;
}

// Four booleans in the low half, the touch phase in the high half: held and touchSupported with a
// phase numbered 1 give 2 + 8 + 16 = 26.
std::uint8_t FlagsOf(const InputState& s) {
    return static_cast<std::uint8_t>((s.pointerDown ? 1 : 0) | (s.pointerHeld ? 2 : 0) | (s.pointerUp ? 4 : 0) |
                                     (s.touchSupported ? 8 : 0) | (static_cast<int>(s.firstTouchPhase) << 4));
}

// Stores the flags in full and, of the other fields, just those whose bits differ from the frame
// before. The mask is settled first, since the reader needs it to know which fields follow.
void WriteWhole(Writer& w, const InputState& before, const InputState& s) {
    std::uint32_t mask = 0;
    if (s.touchCount != before.touchCount) mask |= kTouchCount;
    // A press or a release moves by whole points as a motion does, when both ends lie on the grid.
    const Cell from = CellOf(before.pointerPosition, before.pixelsPerPoint);
    // Measured in the old unit on purpose: the reader has only that one when it reaches the move.
    const Cell to = CellOf(s.pointerPosition, before.pixelsPerPoint);
    const bool pointerMoved = !SameBits(s.pointerPosition, before.pointerPosition);
    // A move in points is used only while the unit stays the same; when it changes, the position
    // goes out as raw floats.
    if (pointerMoved && from.valid && to.valid && SameBits(s.pixelsPerPoint, before.pixelsPerPoint)) mask |= kPointerMoved;
    else if (pointerMoved) mask |= kPointerPosition;
    // A touch that landed on the pointer costs a mask bit and no further bytes.
    if (!SameBits(s.firstTouchPosition, before.firstTouchPosition))
        mask |= SameBits(s.firstTouchPosition, s.pointerPosition) ? kTouchOnPointer : kTouchPosition;
    if (!SameBits(s.screenSize, before.screenSize)) mask |= kScreenSize;
    if (!SameBits(s.safeInsets, before.safeInsets)) mask |= kSafeInsets;
    if (!SameBits(s.pixelsPerPoint, before.pixelsPerPoint)) mask |= kPixelsPerPoint;
    w.Byte(kWholeFrame);
    w.Varint(mask);
    w.Byte(FlagsOf(s));
    if (mask & kTouchCount) w.Varint(static_cast<std::uint32_t>(s.touchCount));
    if (mask & kPointerPosition) w.Float(s.pointerPosition.x), w.Float(s.pointerPosition.y);
    if (mask & kPointerMoved) w.Zigzag(to.x - from.x), w.Zigzag(to.y - from.y);
    if (mask & kTouchPosition) w.Float(s.firstTouchPosition.x), w.Float(s.firstTouchPosition.y);
    if (mask & kScreenSize) w.Float(s.screenSize.x), w.Float(s.screenSize.y);
    if (mask & kSafeInsets) w.Float(s.safeInsets.left), w.Float(s.safeInsets.top), w.Float(s.safeInsets.right), w.Float(s.safeInsets.bottom);
    if (mask & kPixelsPerPoint) w.Float(s.pixelsPerPoint);
}

bool ReadWhole(Reader& r, const InputState& before, InputState& s) {
    std::uint64_t mask = 0;
    std::uint8_t flags = 0;
    // An unknown mask bit is refused, as the length of its field could not be known.
    if (!r.Varint(mask) || (mask & ~static_cast<std::uint64_t>(kAllFields)) || !r.Byte(flags)) return false;
    const int phase = flags >> 4;
    // Ranges up to Canceled are checked before the cast, so s never holds a phase the enum does
    // not name.
    if (phase > static_cast<int>(TouchPhase::Canceled)) return false;
    s = before;
    s.pointerDown = flags & 1;
    s.pointerHeld = flags & 2;
    s.pointerUp = flags & 4;
    s.touchSupported = flags & 8;
    s.firstTouchPhase = static_cast<TouchPhase>(phase);
    if (mask & kTouchCount) {
        std::uint64_t count = 0;
        if (!r.Varint(count) || count > 64) return false;
        s.touchCount = static_cast<int>(count);
    }
    // Each of these pairs gives two sources for one position, and the writer sets at most one of
    // them.
    if ((mask & kPointerPosition) && (mask & kPointerMoved)) return false;
    if ((mask & kTouchPosition) && (mask & kTouchOnPointer)) return false;
    bool ok = true;
    // From here on ok short-circuits, so nothing more is read by these lines once a float is
    // missing or not finite.
    if (mask & kPointerPosition) ok = ok && r.Float(s.pointerPosition.x) && r.Float(s.pointerPosition.y);
    if (mask & kPointerMoved) {
        std::int64_t dx = 0, dy = 0;
        const Cell from = CellOf(before.pointerPosition, before.pixelsPerPoint);
        if (!from.valid || !r.Zigzag(dx) || !r.Zigzag(dy)) return false;
        // Added as doubles, because dx and dy can be any 64-bit value and an integer sum could
        // overflow before the range check.
        const double x = static_cast<double>(from.x) + static_cast<double>(dx), y = static_cast<double>(from.y) + static_cast<double>(dy);
        if (!(std::abs(x) < kMaxCell && std::abs(y) < kMaxCell)) return false;
        s.pointerPosition = {static_cast<float>(x) * before.pixelsPerPoint, static_cast<float>(y) * before.pixelsPerPoint};
    }
    if (mask & kTouchPosition) ok = ok && r.Float(s.firstTouchPosition.x) && r.Float(s.firstTouchPosition.y);
    if (mask & kScreenSize) ok = ok && r.Float(s.screenSize.x) && r.Float(s.screenSize.y);
    if (mask & kSafeInsets)
        ok = ok && r.Float(s.safeInsets.left) && r.Float(s.safeInsets.top) && r.Float(s.safeInsets.right) &&
             r.Float(s.safeInsets.bottom);
    if (mask & kPixelsPerPoint) ok = ok && r.Float(s.pixelsPerPoint);
    // Has to come after both ways of setting the pointer, since it copies the new position and not
    // the old one.
    if (mask & kTouchOnPointer) s.firstTouchPosition = s.pointerPosition;
    return ok;
}

// ---------------------------------------------------------------- frame times

int GridCode(float frameTime) {
    // Returns the unit count plus one, leaving 0 to mean that a raw float follows: 1/60 s is 20
    // units and gets code 21. A time that GridFrameTime would not give back bit for bit also gets
    // 0.
    const double units = std::nearbyint(static_cast<double>(frameTime) * kFrameTimeUnitsPerSecond);
    // NaN fails this test as well. The largest code is 1 << 20, which is the limit DecodeReplay
    // accepts.
    if (!(units >= 0 && units < 1 << 20)) return 0;
    const int n = static_cast<int>(units);
    return SameBits(GridFrameTime(n), frameTime) ? n + 1 : 0;
}

// ---------------------------------------------------------------- Base64url

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string ToBase64Url(std::string_view bytes) {
    std::string out;
    // Four characters for three bytes, rounded up: one byte takes 2, two take 3, three take 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : bytes) {
        // Old bits are left to fall off the top; only the lowest "bits" bits are still waiting,
        // never more than 12.
        buffer = (buffer << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 63]);
        }
    }
    // The last bits are filled up with zeros on the right. The single byte 0x48 gives 18 and then
    // 0, written "SA".
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

// The reverse of ToBase64Url, refusing characters outside its alphabet, white space included. The
// final test also refuses a length of 4n + 1, which leaves six bits over, so a given byte string
// has exactly one accepted text. On false, bytes may hold a partial result.
bool FromBase64Url(std::string_view text, std::string& bytes) {
    bytes.clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return false;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // Leftover bits are padding: fewer than a byte, and zero.
    return bits < 6 && (buffer & ((1u << bits) - 1)) == 0;
}

}  // namespace

// Divided in double and rounded to float once. Live frame times, the encoder's check and the
// decoder all come through here, which is what makes the bits agree.
float GridFrameTime(int units) { return static_cast<float>(static_cast<double>(units) / kFrameTimeUnitsPerSecond); }

// Must cover each field the format stores: EncodeReplay trusts it to decide that a predicted frame
// can stand for the recorded one.
bool SameInput(const InputState& a, const InputState& b) {
    return a.pointerDown == b.pointerDown && a.pointerHeld == b.pointerHeld && a.pointerUp == b.pointerUp &&
           SameBits(a.pointerPosition, b.pointerPosition) && a.touchCount == b.touchCount &&
           a.firstTouchPhase == b.firstTouchPhase && SameBits(a.firstTouchPosition, b.firstTouchPosition) &&
           a.touchSupported == b.touchSupported && SameBits(a.screenSize, b.screenSize) &&
           SameBits(a.safeInsets, b.safeInsets) && SameBits(a.pixelsPerPoint, b.pixelsPerPoint);
}

bool SameFrame(const ReplayFrame& a, const ReplayFrame& b) {
    return SameBits(a.frameTime, b.frameTime) && SameInput(a.input, b.input);
}

std::string EncodeReplay(const Replay& replay) {
    Writer w;
    w.Byte('H'), w.Byte('R'), w.Byte(1);
    w.Fixed(replay.build, 8);
    // A negative scene is written as 0.
    w.Varint(static_cast<std::uint32_t>(std::max(replay.scene, 0)));
    w.Fixed(replay.start.seed, 4);
    w.Varint(replay.start.draws);
    w.Fixed(BitsAs<std::uint64_t>(replay.start.accumulator), 8);
    w.Zigzag(replay.level);
    // Frames past the limit are dropped, because DecodeReplay refuses a longer replay.
    const std::size_t count = std::min(replay.frames.size(), kMaxReplayFrames);
    w.Varint(count);

    // Equal neighbouring times share one entry: 600 frames of 20 units take three bytes, two for
    // the length and one for the code.
    for (std::size_t i = 0; i < count;) {
        const float t = replay.frames[i].frameTime;
        std::size_t run = 1;
        while (i + run < count && SameBits(replay.frames[i + run].frameTime, t)) ++run;
        w.Varint(run);
        const int code = GridCode(t);
        w.Varint(static_cast<std::uint32_t>(code));
        if (code == 0) w.Float(t);
        i += run;
    }

    InputState before;
    // The last motion op written, or empty after a whole frame, so that a repeat can only follow a
    // motion, as DecodeReplay demands.
    std::string lastOp;
    std::uint64_t repeats = 0;
    auto flushRepeats = [&] {
        if (repeats == 0) return;
        w.Byte(kRepeat);
        // Counted from zero: a motion held for five frames is its op once, then 226 and 3.
        w.Varint(repeats - 1);
        repeats = 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const InputState& now = replay.frames[i].input;
        Writer op;
        // Both ends are measured in the unit of the frame before, the one Move works with.
        const Cell to = CellOf(now.pointerPosition, before.pixelsPerPoint);
        const Cell from = CellOf(before.pointerPosition, before.pixelsPerPoint);
        bool moved = false;
        if (to.valid && from.valid) {
            const std::int64_t rx = to.x - from.x, ry = to.y - from.y;
            InputState guess;
            // Being on the grid is not enough: a press, a new touch or a resized screen makes the
            // prediction differ, and the frame is then written whole.
            if (Move(before, rx, ry, guess) && SameInput(guess, now)) {
                moved = true;
                if (std::abs(rx) <= kNarrow && std::abs(ry) <= kNarrow) {
                    // Row and column of a 15 by 15 table: a move of (1, -2) is 8 * 15 + 5 = 125,
                    // and no move at all is 112.
                    op.Byte(static_cast<std::uint8_t>((rx + kNarrow) * 15 + (ry + kNarrow)));
                } else {
                    op.Byte(kWideMotion);
                    op.Zigzag(rx);
                    op.Zigzag(ry);
                }
            }
        }
        if (!moved) WriteWhole(op, before, now);
        if (moved && op.Out() == lastOp) {
            ++repeats;
        } else {
            // Pending repeats belong to the earlier op and have to be written before the new one.
            flushRepeats();
            w.Append(op.Out());
            lastOp = moved ? op.Out() : std::string();
        }
        before = now;
    }
    // A replay that ends in a steady run still has its repeats waiting here.
    flushRepeats();
    // Out() returns a reference, so without the move the whole string would be copied.
    return std::move(w.Out());
}

// Fills replay only on success; a failure leaves it empty, with the reason in error. Each number
// is checked before it sizes or indexes anything.
bool DecodeReplay(std::string_view bytes, Replay& replay, std::string& error) {
    replay = Replay{};
    Reader r(bytes);
    auto fail = [&](const char* what) {
        error = std::string("not a replay: ") + what;
        replay = Replay{};
        return false;
    };
    std::uint8_t magic[3] = {};
    if (!r.Byte(magic[0]) || !r.Byte(magic[1]) || !r.Byte(magic[2]) || magic[0] != 'H' || magic[1] != 'R')
        return fail("it does not start as one");
    if (magic[2] != 1) return fail("it is of another version");
    std::uint64_t build = 0, scene = 0, seed = 0, draws = 0, accumulator = 0, count = 0;
    std::int64_t level = 0;
    if (!r.Fixed(build, 8) || !r.Varint(scene) || !r.Fixed(seed, 4) || !r.Varint(draws) || !r.Fixed(accumulator, 8) ||
        !r.Zigzag(level) || !r.Varint(count))
        return fail("its header is cut short");
    const double clock = BitsAs<double>(accumulator);
    if (scene > 1000 || level < INT32_MIN || level > INT32_MAX) return fail("its scene or level is out of range");
    // Coming back to more draws than this would stall the game for seconds: no session draws so many.
    if (draws > (1ull << 31) || !(clock >= 0 && clock < 1)) return fail("its generator or clock is out of range");
    if (count > kMaxReplayFrames) return fail("it is longer than any level");
    replay.build = build;
    replay.scene = static_cast<std::int32_t>(scene);
    replay.start = {static_cast<std::uint32_t>(seed), draws, clock};
    replay.level = static_cast<std::int32_t>(level);
    // The count was bounded above, so this makes room for at most kMaxReplayFrames frames.
    replay.frames.resize(count);

    for (std::size_t i = 0; i < count;) {
        std::uint64_t run = 0, code = 0;
        // The run may not reach past the frames still to fill, which keeps the loop below inside
        // the vector. It is compared with count - i because i + run could wrap around.
        if (!r.Varint(run) || run == 0 || run > count - i || !r.Varint(code)) return fail("its frame times are cut short");
        float t = 0;
        if (code == 0) {
            if (!r.Float(t) || t < 0) return fail("a frame time is not a time");
        } else if (code > 1 << 20) {
            return fail("a frame time is out of range");
        } else {
            t = GridFrameTime(static_cast<int>(code - 1));
        }
        for (std::uint64_t k = 0; k < run; ++k) replay.frames[i++].frameTime = t;
    }

    // The same default state the encoder started from; the first op is relative to it.
    InputState before;
    std::int64_t lastRx = 0, lastRy = 0;
    bool lastWasMotion = false;
    std::uint64_t repeats = 0;
    for (std::size_t i = 0; i < count; ++i) {
        InputState now;
        std::int64_t rx = 0, ry = 0;
        bool motion = false;
        // Frames of a running repeat take no bytes from the input.
        if (repeats > 0) {
            --repeats;
            rx = lastRx, ry = lastRy, motion = true;
        } else {
            std::uint8_t op = 0;
            if (!r.Byte(op)) return fail("its input is cut short");
            if (op == kRepeat) {
                std::uint64_t more = 0;
                // This frame is the first repetition and "more" others follow, so with five frames
                // left, more can be 4 at most.
                if (!r.Varint(more) || !lastWasMotion || more >= count - i) return fail("a repeat has nothing to repeat");
                repeats = more;
                rx = lastRx, ry = lastRy, motion = true;
            } else if (op < kMotionCodes) {
                rx = op / 15 - kNarrow, ry = op % 15 - kNarrow, motion = true;
            } else if (op == kWideMotion) {
                if (!r.Zigzag(rx) || !r.Zigzag(ry)) return fail("a move is cut short");
                motion = true;
            } else if (op == kWholeFrame) {
                if (!ReadWhole(r, before, now)) return fail("a frame is cut short or out of range");
            } else {
                return fail("it holds an unknown op");
            }
        }
        // Repeats go through Move again instead of copying the last frame, since the position
        // advances and the touch phase can change with each one.
        if (motion && !Move(before, rx, ry, now))
            return fail("a move starts off the grid");
        lastWasMotion = motion;
        lastRx = rx, lastRy = ry;
        replay.frames[i].input = now;
        before = now;
    }
    // The last op must end exactly at the last byte; leftovers mean the count and the data
    // disagree.
    if (!r.Done()) return fail("bytes follow its last frame");
    return true;
}

std::string ReplayText(const Replay& replay) { return std::string(kReplayTextPrefix) + ToBase64Url(EncodeReplay(replay)); }

bool IsReplayText(std::string_view text) { return text.starts_with(kReplayTextPrefix); }

bool ParseReplayText(std::string_view text, Replay& replay, std::string& error) {
    if (!IsReplayText(text)) {
        replay = Replay{};
        return error = "not a replay: it does not start with \"hoopstack-replay 1\"", false;
    }
    // The prefix goes first, then line ends and spaces that a file or a paste may add, which
    // FromBase64Url would refuse.
    text.remove_prefix(kReplayTextPrefix.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    std::string bytes;
    if (!FromBase64Url(text, bytes)) {
        replay = Replay{};
        return error = "not a replay: its text is not URL-safe Base64", false;
    }
    return DecodeReplay(bytes, replay, error);
}

// Rounds in double and multiplies in float just as OnGrid does, so that the result can be found on
// the grid again. At 3 pixels a point, 100 becomes 33 points, or 99. A unit that is not positive
// and finite leaves the input alone, and so does a coordinate that is not finite.
void SnapToPoints(InputState& input) {
    const float unit = input.pixelsPerPoint;
    if (!(unit > 0) || !std::isfinite(unit)) return;
    const auto snap = [unit](float v) {
        return std::isfinite(v) ? static_cast<float>(std::nearbyint(static_cast<double>(v) / unit)) * unit : v;
    };
    input.pointerPosition = {snap(input.pointerPosition.x), snap(input.pointerPosition.y)};
    input.firstTouchPosition = {snap(input.firstTouchPosition.x), snap(input.firstTouchPosition.y)};
}

// Runs once per frame on live input, in order, since it compares with the positions kept from the
// call before. Snapping comes first, so the band is measured between whole points.
void LiveInputFilter::Apply(InputState& input) {
    SnapToPoints(input);
    // At 3 pixels a point the band is 4.5 pixels: a step of one point (3) is held back, a step of
    // two (6) goes through.
    const float band = kDeadbandPoints * input.pixelsPerPoint;
    // Each axis is held by itself, and the result becomes the new kept position, so slow drift
    // adds up until it leaves the band.
    const auto hold = [band](Vector2 now, Vector2& kept) {
        if (std::abs(now.x - kept.x) < band) now.x = kept.x;
        if (std::abs(now.y - kept.y) < band) now.y = kept.y;
        return kept = now;
    };
    // The band applies only between press and release. Other frames take the position as it is and
    // make it the one to hold against.
    if (input.pointerHeld && !input.pointerDown && _pointerKept) input.pointerPosition = hold(input.pointerPosition, _pointer);
    else _pointer = input.pointerPosition;
    _pointerKept = input.pointerHeld;
    const bool touchHeld = input.touchCount > 0 && (input.firstTouchPhase == TouchPhase::Moved || input.firstTouchPhase == TouchPhase::Stationary);
    if (touchHeld && _touchKept) {
        // Copied before hold overwrites _touch, as the phase depends on whether the kept position
        // changed.
        const Vector2 before = _touch;
        input.firstTouchPosition = hold(input.firstTouchPosition, _touch);
        // Held still by the band: still, as far as the game can tell.
        input.firstTouchPhase = input.firstTouchPosition == before ? TouchPhase::Stationary : TouchPhase::Moved;
    } else {
        _touch = input.firstTouchPosition;
    }
    // Began counts as kept, so the frame after a press is already held against the place of the
    // press.
    _touchKept = input.touchCount > 0 && input.firstTouchPhase != TouchPhase::Ended && input.firstTouchPhase != TouchPhase::Canceled;
}

// Rounds the measured time plus the carry to whole units. Two frames of 0.017 s are 20.4 units
// each: the first gives 20 and carries 0.4, the second makes 20.8, gives 21 and carries -0.2. A
// time that is zero, negative or not finite returns 0 and leaves the carry as it was.
float FrameTimeGrid::Next(float measured) {
    if (!std::isfinite(measured) || measured <= 0) return 0;
    const double wanted = static_cast<double>(measured) + _carry;
    // A negative carry can outweigh a very short frame; the clock then stands still instead of
    // running back.
    const double units = std::max(0.0, std::nearbyint(wanted * kFrameTimeUnitsPerSecond));
    // The cap keeps the cast within int and below the 1 << 20 units that GridCode can encode.
    const float frameTime = GridFrameTime(static_cast<int>(std::min(units, 1e6)));
    // A long stall is capped by the world anyway; carrying it over would only make the next frames jump.
    _carry = std::clamp(wanted - static_cast<double>(frameTime), -0.01, 0.01);
    return frameTime;
}

}  // namespace engine
