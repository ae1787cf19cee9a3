// The window side is a program of its own (app/window_launch.h): what runs without a window never
// loads the window's libraries, a window run without its program says which file is missing, and a
// window run ends after --max-seconds with the music playing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"
#include "tests/engine/render/virtual_display.h"
#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;

class WindowProgramTest : public test_support::ProgramFolderTest {
protected:
    // The shared libraries the dynamic loader looked for while `args` ran (its LD_DEBUG=libs lines
    // "find library=NAME [0]; searching").
    std::set<std::string> LibrariesLoaded(const std::vector<std::string>& args) {
        const test_support::ProgramOutcome o =
            Exec(args, "LD_DEBUG=libs HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'");
        EXPECT_EQ(o.exitCode, 0) << o.err.substr(0, 2000);
        std::set<std::string> found;
        std::istringstream lines(o.err);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find("find library=");
            if (at == std::string::npos) continue;
            const std::size_t begin = at + 13;
            found.insert(line.substr(begin, line.find(' ', begin) - begin));
        }
        return found;
    }
};

// Libraries any of which means the window came along.
const char* const kWindowLibraries[] = {"libSDL2", "libOpenGL", "libGL", "libEGL", "libfreetype", "libpng",
                                        "libX11", "libwayland", "libpulse", "libasound"};

bool LoadsAWindowLibrary(const std::set<std::string>& libraries, std::string& which) {
    for (const std::string& library : libraries)
        for (const char* window : kWindowLibraries)
            if (library.rfind(window, 0) == 0) return which = library, true;
    return false;
}

TEST_F(WindowProgramTest, RunsWithoutAWindowLoadNoneOfItsLibraries) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--headless", "--max-seconds", "0.016"},
        {"--headless", "--dump-scene"},
        {"save", "encode", "{}"},
        {"save", "dump"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        const std::set<std::string> libraries = LibrariesLoaded(args);
        EXPECT_TRUE(libraries.count("libc.so.6")) << shown << ": the loader's lines were not read";
        std::string which;
        EXPECT_FALSE(LoadsAWindowLibrary(libraries, which)) << shown << "loaded " << which;
    }
    // The window program is the one that has them.
    program = HOOPSTACK_WINDOW_EXE;
    std::string which;
    EXPECT_TRUE(LoadsAWindowLibrary(LibrariesLoaded({"--help"}), which));
}

TEST_F(WindowProgramTest, AWindowRunWithoutTheWindowProgramNamesIt) {
    // A copy of the program alone in a folder, as if hoopstack_window had not been put beside it.
    fs::create_directory(dir / "alone");
    program = (dir / "alone" / "hoopstack").string();
    fs::copy_file(HOOPSTACK_EXE, program);
    const std::string message =
        "hoopstack: cannot start the window program " + (dir / "alone" / "hoopstack_window").string() +
        ": No such file or directory\n";
    struct Case {
        std::vector<std::string> args;
        std::string environment;
    };
    const Case cases[] = {
        {{"--screenshot", (dir / "shot.png").string(), "--frames", "1"}, ""},
        {{}, "DISPLAY=:7919"},
        {{"--autoplay"}, "WAYLAND_DISPLAY=wayland-9"},
    };
    // A window that did open would play until closed.
    const auto limited = [](std::string command) { return "timeout 20 " + command; };
    for (const Case& c : cases) {
        const test_support::ProgramOutcome o =
            Exec(c.args, c.environment + " HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'", limited);
        EXPECT_EQ(o.exitCode, 1) << c.environment;
        EXPECT_EQ(o.err, message) << c.environment;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing is opened before the window";
}

// A window run of the real program ends by itself after --max-seconds, keeps the progress it made and
// plays the music through the sound device from its first moments: SDL's "disk" driver stands in for a
// sound card and writes what it is given (48 kHz stereo floats) to a file.
TEST_F(WindowProgramTest, AWindowRunEndsAfterMaxSecondsWithTheMusicPlaying) {
    REQUIRE_DISPLAY();
    const fs::path sound = dir / "sound.raw";
    const std::string environment = std::string("DISPLAY=") + std::getenv("DISPLAY") +
                                    " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() +
                                    "' HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'";
    const auto limited = [](std::string command) { return "timeout 60 " + command; };
    const auto start = std::chrono::steady_clock::now();
    const test_support::ProgramOutcome o = Exec({"--max-seconds", "2"}, environment, limited);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(o.exitCode, 0) << o.err.substr(0, 2000);
    EXPECT_LT(seconds, 30) << "it ended by itself";
    EXPECT_TRUE(fs::exists(dir / "data" / "preferences.json"));

    const std::string bytes = Read(sound);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const std::size_t second = 2 * 48000;
    ASSERT_GT(samples.size(), second) << "the device ran for a second at least";
    float peak = 0, lastSecond = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(samples[i]));
        peak = std::max(peak, std::abs(samples[i]));
        if (i + second >= samples.size()) lastSecond = std::max(lastSecond, std::abs(samples[i]));
    }
    EXPECT_GT(lastSecond, 0.02f) << "the music plays on the start screen";
    EXPECT_LE(peak, engine::Mixer::kCeiling);
}

}  // namespace
