// Starts the usage-analytics service once per scene load, before the first frame, with fixed options.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class UsageAnalyticsStarter final : public engine::Component {
public:
    // The key from the build settings.
    UsageAnalyticsStarter();
    // Another key (tests, tools); it is never logged or traced.
    explicit UsageAnalyticsStarter(std::string analyticsApiKey);

    // No scene fields: the key is configuration, not scene content, and stays out of dumps and copies.
    static void Reflect(engine::Fields<UsageAnalyticsStarter>& /*fields*/) {}

protected:
    void Start() override;

private:
    std::string ANALYTICS_API_KEY;
};
