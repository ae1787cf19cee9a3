// Runs the real hoopstack program headless on a fresh data folder and reads back what it left: its
// output, its trace as JSON events and the store through "hoopstack save dump".
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<Json> trace;

    // The trace events of one kind, in order.
    std::vector<Json> Events(std::string_view kind) const {
        std::vector<Json> found;
        for (const Json& event : trace)
            if (event.at("event") == kind) found.push_back(event);
        return found;
    }
};

inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hoopstack-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // `args` after the program name; the data folder (named inside this test's own folder) starts
    // empty, the display is left out.
    Outcome Run(std::vector<std::string> args, const std::string& traceName = "trace.jsonl",
                const std::string& dataName = "data") {
        const fs::path trace = dir / traceName;
        args.insert(args.end(), {"--data-dir", (dir / dataName).string(), "--trace", trace.string()});
        Outcome o = Exec(args);
        std::istringstream lines(Read(trace));
        for (std::string line; std::getline(lines, line);) o.trace.push_back(Json::parse(line));
        return o;
    }
    // The stored records as "hoopstack save dump" prints them: one "Key {json}" line each.
    Json StoredRecord(const std::string& key, const std::string& dataName = "data") {
        Outcome o = Exec({"save", "dump", "--data-dir", (dir / dataName).string()});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + " ", 0) == 0) return Json::parse(line.substr(key.size() + 1));
        ADD_FAILURE() << "no " << key << " in\n" << o.out;
        return Json::object();
    }

    fs::path dir;

private:
    // Arguments are single-quoted for the shell; none of ours contain a quote.
    Outcome Exec(const std::vector<std::string>& args) {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(HOOPSTACK_EXE) + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        command += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = Read(dir / "out");
        o.err = Read(dir / "err");
        return o;
    }
};

}  // namespace e2e
