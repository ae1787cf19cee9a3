// Where one run's log lines go: stderr, the run's trace and the sinks installed on its services.
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class TraceWriter;

class LogSinks {
public:
    explicit LogSinks(TraceWriter& trace) : _trace(trace) {}
    // Sinks still installed outlive these: they are told so, and uninstall from nothing.
    ~LogSinks();
    LogSinks(const LogSinks&) = delete;
    LogSinks& operator=(const LogSinks&) = delete;

    void Write(LogLevel level, std::string_view message);
    void ToStderr(bool enabled) { _toStderr = enabled; }
    void Add(LogSink& sink);
    void Remove(LogSink& sink);

private:
    TraceWriter& _trace;
    // A window's start logs from two threads: the one loading the scene and the one opening the window.
    std::recursive_mutex _one;
    std::vector<LogSink*> _sinks;
    bool _toStderr = true;
};

}  // namespace engine
