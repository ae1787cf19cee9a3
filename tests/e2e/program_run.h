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

#include "tests/support/program_folder.h"

namespace e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Outcome : test_support::ProgramOutcome {
    std::vector<Json> trace;

    // The trace events of one kind, in order.
    std::vector<Json> Events(std::string_view kind) const {
        std::vector<Json> found;
        for (const Json& event : trace)
            if (event.at("event") == kind) found.push_back(event);
        return found;
    }
};

inline std::string Read(const fs::path& file) { return test_support::ReadAll(file); }

class ProgramRun : public test_support::ProgramFolderTest {
protected:
    // `args` after the program name; the data folder (named inside this test's own folder) starts
    // empty, the display is left out.
    Outcome Run(std::vector<std::string> args, const std::string& traceName = "trace.jsonl",
                const std::string& dataName = "data") {
        const fs::path trace = dir / traceName;
        args.insert(args.end(), {"--data-dir", (dir / dataName).string(), "--trace", trace.string()});
        Outcome o{Exec(args), {}};
        std::istringstream lines(Read(trace));
        for (std::string line; std::getline(lines, line);) o.trace.push_back(Json::parse(line));
        return o;
    }
    // The stored records as "hoopstack save dump" prints them: one "Key {json}" line each.
    Json StoredRecord(const std::string& key, const std::string& dataName = "data") {
        const test_support::ProgramOutcome o = Exec({"save", "dump", "--data-dir", (dir / dataName).string()});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + " ", 0) == 0) return Json::parse(line.substr(key.size() + 1));
        ADD_FAILURE() << "no " << key << " in\n" << o.out;
        return Json::object();
    }
};

}  // namespace e2e
