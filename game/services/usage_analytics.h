// Our local layer of the usage-analytics service: a start-up builder collects the options, and Start
// checks the key and starts. It sends nothing anywhere; each call is recorded as an `analytics` trace
// event (service "usage") with its options, never the key. A key that is not 20 upper-case letters and
// digits keeps the service off with a warning.
#pragma once

#include <cstddef>
#include <string_view>

class UsageAnalytics {
public:
    static constexpr std::size_t kKeyLength = 20;
    // The platform's log levels: 2 is verbose, 7 is assert.
    static constexpr int kLogLevelVerbose = 2;
    static constexpr int kLogLevelAssert = 7;

    class MessagingListener {
    public:
        virtual ~MessagingListener() = default;
        virtual void OnMessage(std::string_view message) = 0;
    };

    struct Configuration {
        bool crashReporting = false;
        bool logging = false;
        int logLevel = kLogLevelAssert;
        bool messaging = false;
        MessagingListener* messagingListener = nullptr;
    };

    class Builder {
    public:
        Builder& WithCrashReporting(bool enabled);
        Builder& WithLogging(bool enabled);
        // A level outside 2..7 is refused with a warning and the previous one kept.
        Builder& WithLogLevel(int level);
        Builder& WithMessaging(bool enabled, MessagingListener* listener);
        Configuration Build() const;

    private:
        Configuration _configuration;
    };

    // True when the service is on; false, with a warning, for a missing or malformed key.
    static bool Start(const Configuration& configuration, std::string_view apiKey);
};
