// Collects every log line written while it lives, and keeps them off stderr.
#pragma once

#include <string>
#include <string_view>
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

    void Write(engine::LogLevel level, std::string_view message) override {
        lines.push_back({level, std::string(message)});
    }
    std::vector<LogLine> Take() {
        std::vector<LogLine> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<LogLine> lines;
};

inline LogLine Error(std::string message) { return {engine::LogLevel::Error, std::move(message)}; }
inline LogLine Warning(std::string message) { return {engine::LogLevel::Warning, std::move(message)}; }

}  // namespace test_support
