// Collects log lines while alive and keeps them off stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::testing {

class QuietLog final : public LogSink {
public:
    QuietLog() { SetLogToStderr(false); }
    ~QuietLog() override { SetLogToStderr(true); }
    void Write(LogLevel, std::string_view message) override { lines.emplace_back(message); }
    std::vector<std::string> lines;
};

}  // namespace engine::testing
