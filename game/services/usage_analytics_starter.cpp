/*
 * Builds one fixed set of options and hands it to the analytics layer, together with the key
 * stored at construction.
 */
#include "game/services/usage_analytics_starter.h"

#include "game/build_settings.h"
#include "game/services/usage_analytics.h"

UsageAnalyticsStarter::UsageAnalyticsStarter() : ANALYTICS_API_KEY(build_settings::kAnalyticsApiKey) {}

UsageAnalyticsStarter::UsageAnalyticsStarter(std::string analyticsApiKey)
    : ANALYTICS_API_KEY(std::move(analyticsApiKey)) {}

void UsageAnalyticsStarter::Start() {
    UsageAnalytics::Configuration configuration = UsageAnalytics::Builder()
                                                      .WithCrashReporting(true)
                                                      .WithLogging(true)
                                                      .WithLogLevel(UsageAnalytics::kLogLevelVerbose)
                                                      .WithMessaging(true, nullptr)
                                                      .Build();
    // The result is dropped: with a missing or malformed key the service stays off after its own
    // warning, and the scene carries on.
    UsageAnalytics::Start(configuration, ANALYTICS_API_KEY);
}
