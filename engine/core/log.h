// The engine's error and warning log. Lines go to every installed sink (stderr by default, the trace
// when one is open); no line may carry a secret.
#pragma once

#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { Log(LogLevel::Error, message); }

// A sink receives every line logged while it is installed. Sinks are called in installation order.
class LogSink {
public:
    LogSink();
    virtual ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Whether lines are also printed on stderr (on by default; tests may turn it off).
void SetLogToStderr(bool enabled);

}  // namespace engine
