/*
 * Drives two analytics components through a World and compares the `analytics` trace events and
 * the logged warnings with expected lists. Small helpers build the event list of one start-up,
 * where an `active` flag tells an accepted key from a rejected one. Taking events consumes them,
 * so a check sees what happened since the previous take, and the order of frames and takes
 * matters. Warnings about keys are remembered across worlds, which is why the fixture clears that
 * memory before a test begins.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "engine/core/world.h"
#include "game/build_settings.h"
#include "game/services/api_key.h"
#include "game/services/attribution_client.h"
#include "game/services/attribution_connector.h"
#include "game/services/usage_analytics.h"
#include "game/services/usage_analytics_starter.h"
#include "tests/support/trace_capture.h"

namespace {

using nlohmann::json;
using test_support::LogCapture;
using test_support::LogLine;
using test_support::TraceCapture;
using test_support::Warning;
using Events = std::vector<json>;

// Well-formed test keys; nothing real.
const std::string kAttributionKey = "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6";
const std::string kUsageKey = "Q7R8S9T0U1V2W3X4Y5Z6";

constexpr float kFrame = 1.0f / 60;

// The pair of events for one connection, in order. A rejected key still produces both, with active
// false, so the tests can count connections whatever the key.
Events AttributionConnect(bool active) {
    return {json{{"service", "attribution"}, {"call", "shared_instance"}, {"active", active}},
            json{{"service", "attribution"}, {"call", "connect"}, {"active", active}}};
}

// The key shows in the last event alone: the five option events are the same for a good and a bad
// key, and `active` on "start" tells them apart.
Events UsageStartUp(bool active) {
    return {json{{"service", "usage"}, {"call", "crash_reporting"}, {"enabled", true}},
            json{{"service", "usage"}, {"call", "logging"}, {"enabled", true}},
            json{{"service", "usage"}, {"call", "log_level"}, {"level", 2}},
            json{{"service", "usage"}, {"call", "messaging"}, {"enabled", true}, {"listener", false}},
            json{{"service", "usage"}, {"call", "build"}},
            json{{"service", "usage"}, {"call", "start"}, {"active", active}}};
}

// The first list is taken by value and extended, so the caller's own list stays as it was.
Events Concat(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Analytics : public ::testing::Test {
protected:
    // Each test is a process of its own as far as the key warnings go.
    Analytics() { ForgetApiKeyWarnings(); }
    // Members are destroyed in reverse order, so the world goes first and whatever its teardown
    // logs or traces still finds both captures open.
    LogCapture log;
    TraceCapture trace;
    engine::World world;
};

// Adding the components emits nothing; the start-up events come with the first frame, attribution
// first because it was added first. The second frame must add nothing, which shows that start-up
// is not repeated per frame.
TEST_F(Analytics, BothStartBeforeTheFirstFrameInCreationOrder) {
    engine::GameObject& services = world.CreateGameObject("Services");
    services.AddComponent<AttributionConnector>(kAttributionKey);
    services.AddComponent<UsageAnalyticsStarter>(kUsageKey);
    EXPECT_TRUE(trace.TakeEvents("analytics").empty());

    world.Frame(kFrame);
    EXPECT_EQ(trace.TakeEvents("analytics"), Concat(AttributionConnect(true), UsageStartUp(true)));
    world.Frame(kFrame);
    EXPECT_TRUE(trace.TakeEvents("analytics").empty());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Analytics, ComingBackFromTheBackgroundConnectsAgain) {
    world.CreateGameObject("Services").AddComponent<AttributionConnector>(kAttributionKey);
    world.Frame(kFrame);
    // The count belongs to the shared client and may already include connections from earlier
    // tests, so the test compares the increase and not an absolute number.
    int connections = AttributionClient::SharedInstance(kAttributionKey).Connections();
    // Drops the start-up events, so that the checks below see the pause and the resume alone.
    trace.TakeEvents("analytics");

    world.ApplicationPause(true);
    EXPECT_TRUE(trace.TakeEvents("analytics").empty());
    world.ApplicationPause(false);
    EXPECT_EQ(trace.TakeEvents("analytics"), AttributionConnect(true));
    EXPECT_EQ(AttributionClient::SharedInstance(kAttributionKey).Connections(), connections + 1);
}

TEST_F(Analytics, ASceneReloadRunsBothStartUpsAgain) {
    // The builder runs again for each load and creates new components, and that is what makes both
    // start-ups repeat.
    world.SetSceneBuilder(
        [](engine::World& w, int) {
            engine::GameObject& services = w.CreateGameObject("Services");
            services.AddComponent<AttributionConnector>(kAttributionKey);
            services.AddComponent<UsageAnalyticsStarter>(kUsageKey);
            return true;
        },
        {"Main"});
    ASSERT_TRUE(world.LoadSceneNow(0));
    world.Frame(kFrame);
    Events once = Concat(AttributionConnect(true), UsageStartUp(true));
    EXPECT_EQ(trace.TakeEvents("analytics"), once);

    // LoadScene only asks for the load, unlike LoadSceneNow above. The first frame carries it out
    // and the second lets the new components start, so with one frame the second set of events
    // would be missing.
    world.LoadScene(0);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(trace.TakeEvents("analytics"), once);
}

TEST_F(Analytics, AKeyProblemIsToldOncePerProcessNotAtEveryLevelLoad) {
    world.SetSceneBuilder(
        [](engine::World& w, int) {
            engine::GameObject& services = w.CreateGameObject("Services");
            // The two keys fail in different ways: an empty one "is not set", while "lowercase"
            // has the wrong length and the wrong letters and "is malformed".
            services.AddComponent<AttributionConnector>("");
            services.AddComponent<UsageAnalyticsStarter>("lowercase");
            return true;
        },
        {"Main"});
    ASSERT_TRUE(world.LoadSceneNow(0));
    world.Frame(kFrame);
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    world.LoadScene(0);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                              Warning("attribution analytics key is not set (expected 32 upper-case letters and "
                                      "digits); the service stays off"),
                              Warning("usage analytics key is malformed (expected 20 upper-case letters and digits); "
                                      "the service stays off")}));
    // One connection is 2 events and one usage start-up is 6, so two loads give 2 * (2 + 6) = 16.
    // The resume adds one more connection of 2 events, 18 in all.
    EXPECT_EQ(trace.TakeEvents("analytics").size(), 2 * (AttributionConnect(false).size() + UsageStartUp(false).size()) + 2)
        << "the services still start (and the client connects again on resume) each time";
}

// One row holds a key for both services. They share a single `problem`, so both keys of a row must
// be good or must fail in the same way.
struct KeyCase {
    const char* name;
    std::string attributionKey;
    std::string usageKey;
    const char* problem;  // nullptr for good keys
};

// Every row gets the fixture's constructor too. Without its reset of the warnings, the second bad
// row would log nothing and fail.
class AnalyticsKeys : public Analytics, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AnalyticsKeys, AKeyOfTheWrongFormKeepsTheServiceOffWithAWarning) {
    const auto& c = GetParam();
    engine::GameObject& services = world.CreateGameObject("Services");
    services.AddComponent<AttributionConnector>(c.attributionKey);
    services.AddComponent<UsageAnalyticsStarter>(c.usageKey);
    world.Frame(kFrame);

    bool on = c.problem == nullptr;
    EXPECT_EQ(trace.TakeEvents("analytics"), Concat(AttributionConnect(on), UsageStartUp(on)));
    std::vector<LogLine> expected;
    if (!on) {
        std::string problem = c.problem;
        expected = {Warning("attribution analytics key " + problem +
                            " (expected 32 upper-case letters and digits); the service stays off"),
                    Warning("usage analytics key " + problem +
                            " (expected 20 upper-case letters and digits); the service stays off")};
    }
    // For good keys the expected list is empty, so this also checks that they cause no warning.
    EXPECT_EQ(log.Take(), expected);
}

// The good keys have 32 and 20 characters. "one_short" has 31 and 19, "one_long" 33 and 21, and
// "other_service_length" swaps two good keys so that only the length is wrong. "symbol_inside"
// keeps the right lengths, so there the character check has to reject the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsKeys,
    ::testing::Values(KeyCase{"well_formed", kAttributionKey, kUsageKey, nullptr},
                      KeyCase{"digits_only", std::string(32, '7'), std::string(20, '0'), nullptr},
                      KeyCase{"missing", "", "", "is not set"},
                      KeyCase{"lower_case", "a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6", "q7r8s9t0u1v2w3x4y5z6", "is malformed"},
                      KeyCase{"one_short", kAttributionKey.substr(1), kUsageKey.substr(1), "is malformed"},
                      KeyCase{"one_long", kAttributionKey + "Z", kUsageKey + "Z", "is malformed"},
                      KeyCase{"other_service_length", kUsageKey, kAttributionKey, "is malformed"},
                      KeyCase{"symbol_inside", "A1B2C3D4E5F6G7H8-9J0K1L2M3N4O5P6", "Q7R8S9T0U1 2W3X4Y5Z6", "is malformed"},
                      KeyCase{"non_ascii_letter", "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O\xC3\x96", "Q7R8S9T0U1V2W3X4Y5\xC3\x96",
                              "is malformed"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Analytics, TheDefaultComponentsUseTheBuildSettings) {
    engine::GameObject& services = world.CreateGameObject("Services");
    services.AddComponent<AttributionConnector>();
    services.AddComponent<UsageAnalyticsStarter>();
    world.Frame(kFrame);
    // The expectation is worked out from the configured keys with CheckApiKey, so the test holds
    // whether or not the build has usable ones.
    bool attributionOn = CheckApiKey(build_settings::kAttributionApiKey, 32) == ApiKeyProblem::None;
    bool usageOn = CheckApiKey(build_settings::kAnalyticsApiKey, 20) == ApiKeyProblem::None;
    EXPECT_EQ(trace.TakeEvents("analytics"), Concat(AttributionConnect(attributionOn), UsageStartUp(usageOn)));
    // Each bool counts as 0 or 1, so one warning is expected per rejected key, from 0 to 2.
    EXPECT_EQ(log.Take().size(), static_cast<std::size_t>(!attributionOn + !usageOn));
}

TEST_F(Analytics, KeysNeverReachTheTraceOrTheLog) {
    std::vector<std::string> keys{kAttributionKey, kUsageKey, "secretlowercasekeyxxxxxxxxxxxxxx", "SECRET-KEY-OF-BAD-FORM",
                                  build_settings::kAttributionApiKey, build_settings::kAnalyticsApiKey};
    // All 36 pairings of the six keys are added before a single frame, so accepted and rejected
    // keys run side by side in both services.
    for (const std::string& attribution : keys) {
        for (const std::string& usage : keys) {
            engine::GameObject& services = world.CreateGameObject("Services");
            services.AddComponent<AttributionConnector>(attribution);
            services.AddComponent<UsageAnalyticsStarter>(usage);
        }
    }
    world.Frame(kFrame);
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    // The returned events are not needed; the search below reads `all`, not this result.
    trace.TakeEvents("analytics");
    ASSERT_FALSE(trace.all.empty());
    ASSERT_FALSE(log.lines.empty());
    for (const std::string& key : keys) {
        // A build key may be empty, and an empty text is found in any string, which would fail the
        // check without a leak.
        if (key.empty()) continue;
        EXPECT_EQ(trace.all.find(key), std::string::npos) << "a key is in the trace";
        for (const LogLine& line : log.entries) EXPECT_EQ(line.message.find(key), std::string::npos) << "a key is in the log";
    }
}

// A level outside 2..7 leaves the previous one in place and is not moved to the nearest bound. 9
// keeps the starting level 7, 3 is accepted, and 1 keeps 3 where clamping would have given 2.
// Logging was not requested and stays off.
TEST(UsageAnalyticsBuilder, KeepsTheOptionsAndRefusesAnUnknownLogLevel) {
    LogCapture log;
    UsageAnalytics::Configuration configuration =
        UsageAnalytics::Builder().WithCrashReporting(true).WithLogLevel(9).WithLogLevel(3).WithLogLevel(1).Build();
    EXPECT_TRUE(configuration.crashReporting);
    EXPECT_FALSE(configuration.logging);
    EXPECT_EQ(configuration.logLevel, 3);
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{Warning("usage analytics log level 9 is outside 2..7; kept at 7"),
                                                Warning("usage analytics log level 1 is outside 2..7; kept at 3")}));
}

}  // namespace
