// The sounds of whole levels played by the real program headless: which effects a level plays, that a
// store whose settings have sound off plays none, when the music plays, and what a played level sounds
// like: its trace's sounds mixed as the window's mixer mixes them, measured, and left in build/sounds/
// as WAV files to listen to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_registry.h"
#include "game/art/game_sounds.h"
#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;
namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;

const std::set<std::string> kEffects = {"join", "hit", "machine", "shot", "basket", "miss", "tap", "landing", "win", "lose"};

// Sound names played in each level, from its level_chosen event to the next one's.
std::vector<std::multiset<std::string>> SoundsByLevel(const Outcome& o) {
    std::vector<std::multiset<std::string>> levels;
    for (const Json& e : o.trace) {
        if (e.at("event") == "level_chosen") levels.emplace_back();
        if (e.at("event") == "sound") {
            EXPECT_FALSE(levels.empty()) << "a sound before the level";
            if (!levels.empty()) levels.back().insert(e.at("name").get<std::string>());
        }
    }
    return levels;
}

class SoundEvents : public e2e::ProgramRun {};

TEST_F(SoundEvents, TwoAutoplayedLevelsSoundAtTheirEvents) {
    // Careless enough to miss now and then, sure enough to win the first two levels.
    Outcome o = Run({"--headless", "--autoplay", "--levels", "2", "--skill", "0.4"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;

    std::set<std::pair<std::int64_t, std::string>> perFrame;
    for (const Json& e : o.Events("sound")) {
        const std::string name = e.at("name");
        EXPECT_TRUE(kEffects.contains(name)) << name;
        EXPECT_TRUE(perFrame.insert({e.at("frame").get<std::int64_t>(), name}).second)
            << name << " twice in frame " << e.at("frame");
    }
    const auto levels = SoundsByLevel(o);
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<Json> ends = o.Events("level_end");
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const std::multiset<std::string>& s = levels[i];
        for (const char* name : {"join", "machine", "shot", "basket", "tap", "landing"}) EXPECT_GT(s.count(name), 0u) << name;
        EXPECT_EQ(s.count("win"), 1u);
        EXPECT_EQ(s.count("lose"), 0u);
        EXPECT_EQ(s.count("landing"), 1u);
        const int shots = ends[i].at("shots"), made = ends[i].at("made");
        EXPECT_EQ(static_cast<int>(s.count("shot")), shots);
        EXPECT_EQ(static_cast<int>(s.count("basket")), made);
        EXPECT_EQ(static_cast<int>(s.count("miss")), shots - made);
    }
    EXPECT_GT(levels[0].count("hit") + levels[1].count("hit"), 0u) << "the column is knocked somewhere in two levels";
    EXPECT_GT(levels[0].count("miss") + levels[1].count("miss"), 0u) << "a careless player misses now and then";
}

// A finger that steers nowhere and only taps, so the shooting bar never fills near its target, makes
// no basket: the level ends without a win.
TEST_F(SoundEvents, ALevelEndedWithoutAWinSoundsAsALoss) {
    std::string script = "0.5 down 540 740\n0.6 up\n";
    for (double t = 2; t < 45; t += 1.2) script += std::to_string(t) + " down 540 900\n" + std::to_string(t + 0.03) + " up\n";
    Outcome o = Run({"--headless", "--script", Write("finger.txt", script).string(), "--max-seconds", "45", "--seed", "5"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    ASSERT_EQ(o.Events("level_end").size(), 1u);
    ASSERT_NE(o.Events("level_end")[0].at("state"), "Won");
    const auto levels = SoundsByLevel(o);
    EXPECT_EQ(levels[0].count("lose"), 1u);
    EXPECT_EQ(levels[0].count("win"), 0u);
    EXPECT_EQ(levels[0].count("basket"), 0u);
}

TEST_F(SoundEvents, AStoreWithSoundOffPlaysNone) {
    // The settings record as the game stores it, sound off, in an otherwise fresh data folder.
    const test_support::ProgramOutcome encoded = Exec({"save", "encode", R"({"IsSoundOn":false,"IsVibrationOn":true})"});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    Write("data/preferences.json", Json{{"SettingsSave", encoded.out.substr(0, encoded.out.find('\n'))}}.dump());

    Outcome o = Run({"--headless", "--autoplay"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    EXPECT_EQ(o.Events("level_end").size(), 1u);
    EXPECT_FALSE(o.Events("haptic").empty()) << "the level played its events";
    EXPECT_TRUE(o.Events("sound").empty());
    EXPECT_EQ(StoredRecord("SettingsSave").at("IsSoundOn"), false) << "the setting stays as it was";
}

// Music is on by default: it starts in the first frames and plays on over the level loads; the
// music record off keeps it silent while the effects still play.
TEST_F(SoundEvents, TheMusicStartsOnceAndStaysOffWhenTurnedOff) {
    Outcome o = Run({"--headless", "--autoplay", "--levels", "2"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    const std::vector<Json> music = o.Events("music");
    ASSERT_EQ(music.size(), 1u) << "once for two levels and the load between them";
    EXPECT_EQ(music[0].at("playing"), true);
    EXPECT_LE(music[0].at("frame").get<int>(), 2);

    const test_support::ProgramOutcome encoded = Exec({"save", "encode", R"({"IsMusicOn":false})"});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    Write("quiet/preferences.json", Json{{"MusicSave", encoded.out.substr(0, encoded.out.find('\n'))}}.dump());
    Outcome quiet = Run({"--headless", "--autoplay"}, "quiet.jsonl", "quiet");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err << quiet.out;
    EXPECT_TRUE(quiet.Events("music").empty());
    EXPECT_FALSE(quiet.Events("sound").empty()) << "the effects are the sound switch's";
    EXPECT_EQ(StoredRecord("MusicSave", "quiet").at("IsMusicOn"), false);
}

struct MixMeasures {
    float peak = 0;          // the loudest sample
    float largestStep = 0;   // from one sample to the next
    double quietShare = 0;   // of the 50 ms windows under -40 dBFS
};

// The trace's sounds mixed at their frames' times (a frame is 1/60 s) over the music from its `music`
// event on, as the window's mixer mixes them; the taps at their plain pitch, which the trace does not
// carry.
std::vector<float> MixOf(const Outcome& o, const engine::SoundBank& bank, int& effects) {
    engine::Mixer mixer(bank);
    std::vector<float> out;
    const std::size_t perFrame = static_cast<std::size_t>(bank.SampleRate() / kFramesPerSecond);
    std::vector<float> frame(perFrame);
    std::int64_t at = 0;
    effects = 0;
    auto mixUntil = [&](std::int64_t next) {
        for (; at < next; ++at) {
            mixer.Mix(frame, 1);
            out.insert(out.end(), frame.begin(), frame.end());
        }
    };
    for (const Json& e : o.trace) {
        const std::string kind = e.at("event");
        if (kind != "sound" && kind != "music") continue;
        mixUntil(e.at("frame").get<std::int64_t>());
        if (kind == "music") {
            mixer.Music(e.at("playing") == true ? ThemeMusic() : engine::kNoSound);
        } else {
            const engine::SoundId id = engine::FindSound(e.at("name").get<std::string>());
            EXPECT_NE(id, engine::kNoSound) << e.dump();
            mixer.Start({id, 1.0f, 1.0f});
            ++effects;
        }
    }
    mixUntil(at + 2 * kFramesPerSecond);  // the last sounds' tails
    return out;
}

MixMeasures Measure(const std::vector<float>& mix, int sampleRate) {
    MixMeasures m;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        m.peak = std::max(m.peak, std::abs(mix[i]));
        if (i > 0) m.largestStep = std::max(m.largestStep, std::abs(mix[i] - mix[i - 1]));
    }
    const std::size_t window = static_cast<std::size_t>(sampleRate / 20);
    int windows = 0, quiet = 0;
    for (std::size_t start = 0; start + window <= mix.size(); start += window, ++windows) {
        double energy = 0;
        for (std::size_t i = start; i < start + window; ++i) energy += static_cast<double>(mix[i]) * mix[i];
        quiet += std::sqrt(energy / static_cast<double>(window)) < 0.01 ? 1 : 0;
    }
    m.quietShare = windows > 0 ? static_cast<double>(quiet) / windows : 0;
    return m;
}

void WriteWav(const fs::path& file, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // 16-bit PCM
    u16(1);
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
}

// sox's own reading of the file's peak, in dBFS; NaN when sox is not there.
double SoxPeak(const fs::path& file) {
    const std::string command = "sox '" + file.string() + "' -n stats 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nan("");
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    if (pclose(pipe) != 0) return std::nan("");
    const auto at = text.find("Pk lev dB");
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + 9));
}

// Two autoplayed levels as they sound: the mix peaks at or under -3 dBFS even where effects pile up,
// moves no faster than its loudest effect does on its own (a click would be a jump well beyond it),
// and is seldom quiet now that the music plays under it. The mix and the theme are left in
// build/sounds/ and sox reads the same peak from the file.
TEST_F(SoundEvents, TwoPlayedLevelsMixUnderTheCeilingWithoutClicks) {
    Outcome o = Run({"--headless", "--autoplay", "--levels", "2", "--skill", "0.7"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    RegisterGameSounds();
    const engine::SoundBank bank(engine::RegisteredSounds());
    int effects = 0;
    const std::vector<float> mix = MixOf(o, bank, effects);
    const MixMeasures m = Measure(mix, bank.SampleRate());

    float ownStep = 0;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::span<const float> s = bank.Samples(SoundIdOf(static_cast<SoundEffect>(i)));
        for (std::size_t k = 1; k < s.size(); ++k) ownStep = std::max(ownStep, std::abs(s[k] - s[k - 1]));
    }
    ownStep *= engine::Mixer::kMasterGain;
    const double seconds = static_cast<double>(mix.size()) / bank.SampleRate();
    std::printf("  mix of two levels: %.1f s, %d effects; peak %.2f dBFS; largest step %.4f (the steepest effect "
                "alone: %.4f, ratio %.2f); %.1f %% of it under -40 dBFS\n",
                seconds, effects, 20 * std::log10(m.peak), m.largestStep, ownStep, m.largestStep / ownStep,
                100 * m.quietShare);
    EXPECT_GT(effects, 50);
    EXPECT_LE(20 * std::log10(m.peak), -3.0);
    EXPECT_GT(20 * std::log10(m.peak), -12.0) << "and not so quiet that nothing is heard";
    EXPECT_LE(m.largestStep, 1.5f * ownStep);
    EXPECT_LT(m.quietShare, 0.05);

    const fs::path sounds = fs::path(HOOPSTACK_BINARY_DIR) / "sounds";
    fs::create_directories(sounds);
    WriteWav(sounds / "two-levels.wav", mix, bank.SampleRate());
    const std::span<const float> theme = bank.Samples(ThemeMusic());
    WriteWav(sounds / "theme.wav", std::vector<float>(theme.begin(), theme.end()), bank.SampleRate());
    const double soxPeak = SoxPeak(sounds / "two-levels.wav");
    if (std::isnan(soxPeak)) GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh): the file's own peak unread";
    std::printf("  sox reads the mix's peak as %.2f dBFS\n", soxPeak);
    EXPECT_NEAR(soxPeak, 20 * std::log10(m.peak), 0.1);
}

}  // namespace
