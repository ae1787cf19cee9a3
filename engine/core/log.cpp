/*
 * Sends each log line to stderr, the trace and the installed sinks, in that order. The free
 * functions look up the current services on every call, while a sink remembers the services it
 * joined, so it leaves the same list even if another world is current by then.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log_sinks.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log(LogLevel level, std::string_view message) { Services::Current().Logging().Write(level, message); }

void LogSinks::Write(LogLevel level, std::string_view message) {
    // Recursive, so a sink that logs from its own Write re-enters on this thread instead of
    // deadlocking. The lock also keeps two threads from mixing their fields in the trace's one
    // line buffer.
    const std::lock_guard<std::recursive_mutex> lock(_one);
    if (_toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    }
    if (_trace.Enabled()) {
        // The temporary line ends with this statement, so it is written before any sink runs.
        _trace.Event("log").Field("level", LogLevelName(level)).Field("message", message);
    }
    for (LogSink* sink : _sinks) sink->Write(level, message);
}

LogSinks::~LogSinks() {
    // A sink destroyed later sees null and skips Remove, which would otherwise reach a destroyed
    // list.
    for (LogSink* sink : _sinks) sink->_services = nullptr;
}

void LogSinks::Add(LogSink& sink) {
    const std::lock_guard<std::recursive_mutex> lock(_one);
    _sinks.push_back(&sink);
}

void LogSinks::Remove(LogSink& sink) {
    const std::lock_guard<std::recursive_mutex> lock(_one);
    _sinks.erase(std::remove(_sinks.begin(), _sinks.end(), &sink), _sinks.end());
}

LogSink::LogSink() : LogSink(Services::Current()) {}

LogSink::LogSink(Services& services) : _services(&services) { services.Logging().Add(*this); }

LogSink::~LogSink() {
    if (_services) _services->Logging().Remove(*this);
}

void SetLogToStderr(bool enabled) { Services::Current().Logging().ToStderr(enabled); }

}  // namespace engine
