// Opens the trace into a string for one test and reads its events back as JSON, clock fields removed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

namespace test_support {

class TraceCapture {
public:
    TraceCapture() { engine::Trace::OpenInMemory(&text); }
    ~TraceCapture() { engine::Trace::Close(); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Events named `event`, without frame, time and event; consumed from the capture.
    std::vector<nlohmann::json> Take(const std::string& event) {
        std::vector<nlohmann::json> events;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json parsed = nlohmann::json::parse(line);
            if (parsed.at("event") != event) continue;
            parsed.erase("frame");
            parsed.erase("time");
            parsed.erase("event");
            events.push_back(std::move(parsed));
        }
        all += text;
        text.clear();
        return events;
    }

    std::string text;
    std::string all;  // everything taken so far
};

}  // namespace test_support
