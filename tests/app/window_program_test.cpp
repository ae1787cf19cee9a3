// The window side is a program of its own (app/window_launch.h): what runs without a window never
// loads the window's libraries, and a window run without its program says which file is missing.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;

class WindowProgramTest : public testsupport::ProgramFolderTest {
protected:
    // The shared libraries the dynamic loader looked for while `args` ran (its LD_DEBUG=libs lines
    // "find library=NAME [0]; searching").
    std::set<std::string> LibrariesLoaded(const std::vector<std::string>& args) {
        const testsupport::ProgramOutcome o =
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
        const testsupport::ProgramOutcome o =
            Exec(c.args, c.environment + " HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'", limited);
        EXPECT_EQ(o.exitCode, 1) << c.environment;
        EXPECT_EQ(o.err, message) << c.environment;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing is opened before the window";
}

}  // namespace
