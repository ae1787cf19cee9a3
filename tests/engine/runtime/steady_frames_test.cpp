// Steady play must not reach the heap: every container keeps its capacity, routines and tweens come
// from pools. Counts every global allocation while armed.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "busy_scene.h"
#include "engine/platform/headless.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(SteadyFrames, TwoHundredBusyObjectsAllocateNothingAfterWarmUp) {
    World world;
    testing::BuildBusyScene(world, 200);
    HeadlessPlatform platform({1080, 1920});
    auto frame = [&] {
        platform.BeginFrame(world);
        world.Frame(platform.FrameTime());
    };
    for (int i = 0; i < 120; ++i) frame();
    auto* sample = world.FindByPath("Group0/Busy0")->GetComponent<testing::Busy>();
    const int pulsesBefore = sample->pulses;
    const int bouncesBefore = sample->bounces;
    const int staysBefore = sample->stays;

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i) frame();
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0);
    // The scene really kept busy while counting.
    EXPECT_GT(sample->pulses - pulsesBefore, 30);
    EXPECT_GT(sample->bounces - bouncesBefore, 10);
    EXPECT_EQ(sample->stays - staysBefore, 500) << "a trigger stay in each of the 500 fixed steps";
}

}  // namespace
}  // namespace engine
