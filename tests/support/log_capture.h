// Collects every log line written while it lives, and keeps them off stderr.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace test_support {

struct LogLine {
    engine::LogLevel level;
    std::string message;
    bool operator==(const LogLine&) const = default;
};

class LogCapture final : public engine::LogSink {
public:
    LogCapture() { engine::SetLogToStderr(false); }
    ~LogCapture() override { engine::SetLogToStderr(true); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(engine::LogLevel level, std::string_view message) override {
        entries.push_back({level, std::string(message)});
        lines.push_back(std::string(engine::LogLevelName(level)) + ": " + std::string(message));
    }
    // The lines so far, consumed.
    std::vector<LogLine> Take() {
        lines.clear();
        return std::exchange(entries, {});
    }
    // Lines whose message holds `part`.
    int Count(std::string_view part) const {
        int n = 0;
        for (const LogLine& line : entries) n += line.message.find(part) != std::string::npos;
        return n;
    }
    // Whether a line of `level` ("warning", "error") holds `part`.
    bool Contains(std::string_view level, std::string_view part) const {
        for (const LogLine& line : entries)
            if (engine::LogLevelName(line.level) == level && line.message.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<LogLine> entries;
    std::vector<std::string> lines;  // the same as "level: message" texts
};

inline LogLine Error(std::string message) { return {engine::LogLevel::Error, std::move(message)}; }
inline LogLine Warning(std::string message) { return {engine::LogLevel::Warning, std::move(message)}; }

}  // namespace test_support
