/*
 * Gathers the analytics options through chained builder calls and decides from the key whether the
 * service is on. Each With call changes the builder's own configuration and returns the builder,
 * Build hands out the result, and Start gives the verdict. Every step leaves a trace event when
 * tracing is enabled.
 */
#include "game/services/usage_analytics.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/services/api_key.h"

namespace {

constexpr std::string_view kUsageService = "usage";

// The line is written when the full expression that uses it ends.
engine::Trace::Line& Call(engine::Trace::Line&& line, std::string_view name) {
    // The returned reference is to the caller's temporary: add further fields in the same
    // expression and do not store it.
    return line.Field("service", kUsageService).Field("call", name);
}

}  // namespace

UsageAnalytics::Builder& UsageAnalytics::Builder::WithCrashReporting(bool enabled) {
    _configuration.crashReporting = enabled;
    if (engine::Trace::Enabled()) Call(engine::Trace::Event("analytics"), "crash_reporting").Field("enabled", enabled);
    return *this;
}

UsageAnalytics::Builder& UsageAnalytics::Builder::WithLogging(bool enabled) {
    _configuration.logging = enabled;
    if (engine::Trace::Enabled()) Call(engine::Trace::Event("analytics"), "logging").Field("enabled", enabled);
    return *this;
}

UsageAnalytics::Builder& UsageAnalytics::Builder::WithLogLevel(int level) {
    // Traced before the range check, so a refused level appears in the trace as well.
    if (engine::Trace::Enabled()) Call(engine::Trace::Event("analytics"), "log_level").Field("level", level);
    // Both ends are accepted. A level of 9 is refused with a warning and leaves the earlier level
    // in place, and the chain goes on.
    if (level < kLogLevelVerbose || level > kLogLevelAssert) {
        engine::LogWarning("usage analytics log level " + std::to_string(level) + " is outside 2..7; kept at " +
                           std::to_string(_configuration.logLevel));
        return *this;
    }
    _configuration.logLevel = level;
    return *this;
}

UsageAnalytics::Builder& UsageAnalytics::Builder::WithMessaging(bool enabled, MessagingListener* listener) {
    _configuration.messaging = enabled;
    _configuration.messagingListener = listener;
    // The trace tells only whether a listener was given, not which one.
    if (engine::Trace::Enabled())
        Call(engine::Trace::Event("analytics"), "messaging")
            .Field("enabled", enabled)
            .Field("listener", listener != nullptr);
    return *this;
}

UsageAnalytics::Configuration UsageAnalytics::Builder::Build() const {
    if (engine::Trace::Enabled()) Call(engine::Trace::Event("analytics"), "build");
    // Returns a copy, so later calls on the builder do not alter a configuration already built.
    return _configuration;
}

bool UsageAnalytics::Start(const Configuration& /*configuration*/, std::string_view apiKey) {
    ApiKeyProblem problem = CheckApiKey(apiKey, kKeyLength);
    bool on = problem == ApiKeyProblem::None;
    // Written at every start, good key or bad, whereas the warning below comes once per process.
    if (engine::Trace::Enabled()) Call(engine::Trace::Event("analytics"), "start").Field("active", on);
    WarnAboutApiKey(kUsageService, problem, kKeyLength);
    return on;
}
