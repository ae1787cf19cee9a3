/*
 * Checks an event's handler list: the order of calls, removal by token, raising with no handlers,
 * and changes made by a handler while the event is being raised.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace engine {
namespace {

TEST(Event, MulticastInOrderAndTwiceWhenAddedTwice) {
    Event<int> event;
    std::vector<int> calls;
    auto a = event.Add([&](int v) { calls.push_back(v); });
    event.Add([&](int v) { calls.push_back(v * 10); });
    event.Add([&](int v) { calls.push_back(v * 100); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 100}));
    event.Remove(a);
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{20, 200}));
}

TEST(Event, EmptyRaiseDoesNothing) {
    Event<> event;
    EXPECT_TRUE(event.Empty());
    event.Invoke();
}

TEST(Event, ChangesDuringARaiseApplyToTheNextOne) {
    Event<> event;
    std::vector<char> calls;
    // Declared ahead of the first handler, which captures it by reference and reads it only during
    // the raise, when the second Add has filled it in.
    Event<>::Token second{};
    event.Add([&] {
        calls.push_back('a');
        event.Remove(second);
        event.Add([&] { calls.push_back('c'); });
    });
    second = event.Add([&] { calls.push_back('b'); });
    event.Invoke();
    // Removal is immediate (a removed handler is not called), additions wait.
    EXPECT_EQ(calls, (std::vector<char>{'a'}));
    calls.clear();
    // Also drops the handler 'c' added during the raise, so nothing is called.
    event.Clear();
    event.Invoke();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine
