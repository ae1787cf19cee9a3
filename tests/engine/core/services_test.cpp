// The services object and the current world: each world's free calls reach its own services, its own
// parts and its own single instances, whichever world was made last or is made current for a while.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/instance_ref.h"
#include "engine/core/log.h"
#include "engine/core/log_sinks.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct KeptLines final : LogSink {
    using LogSink::LogSink;
    void Write(LogLevel, std::string_view message) override { lines.emplace_back(message); }
    std::vector<std::string> lines;
};

struct CountingPart final : Services::Part {
    int count = 0;
};

// Notes its own end in a list that outlives it.
struct EndingPart : Services::Part {
    std::vector<std::string>* ends = nullptr;
    std::string name;
    ~EndingPart() override {
        if (ends) ends->push_back(name);
    }
};
struct FirstEndingPart final : EndingPart {};
struct SecondEndingPart final : EndingPart {};

struct SingleManager final : Component {
    static inline InstanceRef<SingleManager> Instance;
};

TEST(Services, EachWorldsFreeCallsReachItsOwnServices) {
    Services left, right;
    std::string leftTrace, rightTrace;
    left.Tracing().OpenInMemory(&leftTrace);
    right.Tracing().OpenInMemory(&rightTrace);
    left.Logging().ToStderr(false);
    right.Logging().ToStderr(false);
    KeptLines leftLines(left), rightLines(right);

    World leftWorld(left);
    World rightWorld(right);  // the newest: current
    Trace::Event("to_right");
    LogWarning("for the right");
    ++Services::Current().Of<CountingPart>().count;
    {
        const World::Scope scope(leftWorld);
        EXPECT_EQ(&Services::Current(), &left);
        Trace::Event("to_left");
        LogWarning("for the left");
    }
    EXPECT_EQ(&Services::Current(), &right) << "the scope puts the world before it back";

    EXPECT_NE(rightTrace.find("to_right"), std::string::npos);
    EXPECT_EQ(rightTrace.find("to_left"), std::string::npos);
    EXPECT_NE(leftTrace.find("to_left"), std::string::npos);
    EXPECT_EQ(leftTrace.find("to_right"), std::string::npos);
    EXPECT_NE(leftTrace.find("for the left"), std::string::npos) << "log lines reach the trace of their run";
    EXPECT_EQ(leftLines.lines, std::vector<std::string>{"for the left"});
    EXPECT_EQ(rightLines.lines, std::vector<std::string>{"for the right"});
    EXPECT_EQ(right.Of<CountingPart>().count, 1);
    EXPECT_EQ(left.Find<CountingPart>(), nullptr) << "a part is made where it is first asked for";
}

TEST(Services, PartsAreMadeOnceAndGoNewestFirstBeforeTheLog) {
    std::vector<std::string> ends;
    auto services = std::make_unique<Services>();
    FirstEndingPart& first = services->Of<FirstEndingPart>();
    first.ends = &ends;
    first.name = "first";
    EXPECT_EQ(&services->Of<FirstEndingPart>(), &first);
    SecondEndingPart& second = services->Of<SecondEndingPart>();
    second.ends = &ends;
    second.name = "second";
    auto sink = std::make_unique<KeptLines>(*services);

    services.reset();
    EXPECT_EQ(ends, (std::vector<std::string>{"second", "first"}));
    sink.reset();  // its services went first: it leaves nothing to uninstall from
}

TEST(Services, ABareWorldPlaysWithTheServicesCurrentWhenItIsMade) {
    Services run;
    World runWorld(run);
    World inside;
    EXPECT_EQ(&inside.GetServices(), &run);
}

TEST(InstanceRef, EachWorldKeepsItsOwnInstance) {
    auto first = std::make_unique<World>();
    SingleManager& firstManager = first->CreateGameObject("SingleManager").AddComponent<SingleManager>();
    SingleManager::Instance = &firstManager;

    auto second = std::make_unique<World>();
    EXPECT_FALSE(SingleManager::Instance) << "a new world starts with none registered";
    SingleManager& secondManager = second->CreateGameObject("SingleManager").AddComponent<SingleManager>();
    SingleManager::Instance = &secondManager;
    {
        const World::Scope scope(*first);
        EXPECT_EQ(SingleManager::Instance.Get(), &firstManager);
    }
    EXPECT_EQ(SingleManager::Instance.Get(), &secondManager);

    // The current world ends: the one left brings its own back.
    second.reset();
    EXPECT_EQ(SingleManager::Instance.Get(), &firstManager);

    // A scope over a world that ends inside it does not put that world back.
    {
        auto third = std::make_unique<World>();
        const World::Scope scope(*first);
        third.reset();
        EXPECT_EQ(SingleManager::Instance.Get(), &firstManager);
    }
    EXPECT_EQ(&World::Current(), first.get());
    first.reset();
    EXPECT_FALSE(SingleManager::Instance);
}

}  // namespace
}  // namespace engine
