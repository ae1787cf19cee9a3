// A replay's compact form as a link or a file hands it over. Input: the compact bytes.
//
// Checks beyond "no crash": a refused replay says why and holds no frames; an accepted one has at most
// kMaxReplayFrames frames, finite frame times, and encodes back to bytes that decode to the same frames,
// bit for bit (the codec loses nothing of what it accepts).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/replay/replay.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Replay replay;
    replay.frames.resize(3);  // a reused replay must not keep old frames
    std::string error;
    if (!engine::DecodeReplay(bytes, replay, error)) {
        FUZZ_CHECK(replay.frames.empty(), "a refused replay holds no frames");
        FUZZ_CHECK(error.rfind("not a replay: ", 0) == 0, "the error says it is not a replay, and why");
        FUZZ_CHECK(IsOneShortLine(error), "the error is one short line of UTF-8");
        return 0;
    }
    FUZZ_CHECK(replay.frames.size() <= engine::kMaxReplayFrames, "no longer than any level");
    for (const engine::ReplayFrame& frame : replay.frames)
        FUZZ_CHECK(std::isfinite(frame.frameTime) && frame.frameTime >= 0, "frame times are times");
    engine::Replay again;
    FUZZ_CHECK(engine::DecodeReplay(engine::EncodeReplay(replay), again, error), "what was accepted encodes back");
    FUZZ_CHECK(again.frames.size() == replay.frames.size(), "as many frames");
    for (std::size_t i = 0; i < again.frames.size(); ++i)
        FUZZ_CHECK(engine::SameFrame(again.frames[i], replay.frames[i]), "the same frames, bit for bit");
    FUZZ_CHECK(again.build == replay.build && again.scene == replay.scene && again.level == replay.level &&
                   again.start.seed == replay.start.seed && again.start.draws == replay.start.draws,
               "the same header");
    return 0;
}
