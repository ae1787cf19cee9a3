// hoopstack_table: the difficulty table. Plays the first try of levels 1..N with the computer player at
// each skill over a set of seeds, several processes at once, and prints one block per skill: per level
// the share of first tries won, the means of balls racked, baskets made, score (0 for a try not won)
// and stars, the mean level time from the start to the outcome, the share of it spent waiting
// (game/autoplay/level_pace.h), and the shooting phase's mean and longest time.
//
//   hoopstack_table [--levels N] [--seeds A-B] [--skills S,S,...] [--jobs J] [--plays]
//
// --plays prints every play instead, one line each: level, skill, seed, outcome, stars, layout, balls
// collected, racked, shots, made, landing slot, score, level time and waiting seconds.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/difficulty_table.h"
#include "engine/core/log.h"

namespace {

bool ParseInt(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && value >= low && value <= high;
}

// Each play starts the game afresh and would repeat its start-up warnings (a build without analytics
// keys says so every time); errors still show.
class ErrorsOnly final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level == engine::LogLevel::Error) std::cerr << "[error] " << message << "\n";
    }
};

int Usage(const std::string& problem) {
    std::cerr << "hoopstack_table: " << problem
              << "\nusage: hoopstack_table [--levels N] [--seeds A-B] [--skills S,S,...] [--jobs J] [--plays]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    TableRequest request;
    request.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    bool eachPlay = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--plays") {
            eachPlay = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(option + " needs a value");
        const std::string value = argv[++i];
        long number = 0;
        if (option == "--levels") {
            if (!ParseInt(value, 1, 1000, number)) return Usage("--levels takes 1 to 1000");
            request.levels = static_cast<int>(number);
        } else if (option == "--jobs") {
            if (!ParseInt(value, 1, 64, number)) return Usage("--jobs takes 1 to 64");
            request.jobs = static_cast<int>(number);
        } else if (option == "--seeds") {
            const std::size_t dash = value.find('-');
            long first = 0, last = 0;
            if (dash == std::string::npos || !ParseInt(value.substr(0, dash), 0, 1L << 31, first) ||
                !ParseInt(value.substr(dash + 1), first, 1L << 31, last))
                return Usage("--seeds takes A-B with A <= B, e.g. 11-20");
            request.firstSeed = static_cast<std::uint32_t>(first);
            request.lastSeed = static_cast<std::uint32_t>(last);
        } else if (option == "--skills") {
            request.skills.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                char* end = nullptr;
                const float skill = std::strtof(item.c_str(), &end);
                if (item.empty() || *end != '\0' || !(skill >= 0 && skill <= 1)) return Usage("--skills takes numbers from 0 to 1");
                request.skills.push_back(skill);
            }
            if (request.skills.empty()) return Usage("--skills takes at least one skill");
        } else {
            return Usage("unknown option " + option);
        }
    }
    engine::SetLogToStderr(false);
    ErrorsOnly errors;
    std::vector<FirstTry> plays;
    std::string error;
    if (!PlayTable(request, plays, error)) {
        std::cerr << "hoopstack_table: " << error << "\n";
        return 1;
    }
    if (eachPlay) PrintPlays(std::cout, plays);
    else PrintTable(std::cout, request, plays);
    return 0;
}
