#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/core/trace.h"

namespace engine {
namespace {

std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}

bool toStderr = true;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log(LogLevel level, std::string_view message) {
    // A window's start logs from two threads: the one loading the scene and the one opening the window.
    static std::recursive_mutex one;
    const std::lock_guard<std::recursive_mutex> lock(one);
    if (toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    }
    if (Trace::Enabled()) {
        Trace::Event("log").Field("level", LogLevelName(level)).Field("message", message);
    }
    for (LogSink* sink : Sinks()) sink->Write(level, message);
}

LogSink::LogSink() { Sinks().push_back(this); }

LogSink::~LogSink() {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), this), sinks.end());
}

void SetLogToStderr(bool enabled) { toStderr = enabled; }

}  // namespace engine
