// Tests that start the real hoopstack program (HOOPSTACK_EXE, set by the test target) in a fresh
// folder of their own, and read back what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace test_support {

struct ProgramOutcome {
    int exitCode = -1;  // -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

class ProgramFolderTest : public ::testing::Test {
protected:

    // Runs the program with `args`, its output kept in this test's folder. The display of the machine
    // running the tests stays out of it; `environment` adds `env` operands ("NAME=value", "-u NAME").
    // `wrap` turns the finished command into the one to run (for privileges or a namespace). Arguments
    // are single-quoted for the shell; none of ours contain a quote.
    ProgramOutcome Exec(const std::vector<std::string>& args, const std::string& environment = "",
                        const std::function<std::string(std::string)>& wrap = {}) const {
        // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ";
        command.append(environment).append(" '").append(program).append("'");
        for (const std::string& a : args) command.append(" '").append(a).append("'");
        command.append(" >'").append((dir / "out").string()).append("' 2>'").append((dir / "err").string()).append("'");
        if (wrap) command = wrap(command);
        const int status = std::system(command.c_str());
        ProgramOutcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = ReadAll(dir / "out");
        o.err = ReadAll(dir / "err");
        return o;
    }

    // Exec with the data folder "data" in this test's folder and, when given, another content folder.
    ProgramOutcome ExecInFolder(const std::vector<std::string>& args, const std::string& contentDir = "") const {
        std::string env = "HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'";
        if (!contentDir.empty()) env += " HOOPSTACK_CONTENT_DIR='" + contentDir + "'";
        return Exec(args, env);
    }

    static std::string Read(const std::filesystem::path& file) { return ReadAll(file); }
    // Writes `text` to `name` inside this test's folder (folders made as needed); its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const { return _folder.Write(name, text); }

    TempDir _folder;
    const std::filesystem::path dir = _folder.Path();
    // The program Exec starts.
    std::string program = HOOPSTACK_EXE;
};

}  // namespace test_support
