// The engine's error and warning log. Lines go to stderr (unless turned off), to the trace when one is
// open and to every installed sink, all of the current world's services (log_sinks.h); no line may
// carry a secret.
#pragma once

#include <string_view>

namespace engine {

class Services;

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { Log(LogLevel::Error, message); }

// A sink receives every line logged to its services while it is installed: those current when it was
// made, or the ones given. Sinks are called in installation order.
class LogSink {
public:
    LogSink();
    explicit LogSink(Services& services);
    virtual ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    virtual void Write(LogLevel level, std::string_view message) = 0;

private:
    friend class LogSinks;
    Services* _services;  // null once those services are gone
};

// Whether lines of the current services are also printed on stderr (on by default; tests may turn it off).
void SetLogToStderr(bool enabled);

}  // namespace engine
