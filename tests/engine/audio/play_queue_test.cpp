/*
 * Checks PlayQueue's order and its behaviour when full, first on one thread and then with a writer
 * and a reader running together. Each request carries its number in the rate or the gain, so loss,
 * repeats and reordering show up when it is read back.
 */
#include "engine/audio/play_queue.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::PlayQueue;
using engine::PlayRequest;


TEST(PlayQueue, AFullQueueDropsWhatComesAfterAndKeepsTheOrder) {
    PlayQueue queue;
    for (std::uint32_t i = 0; i < PlayQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push({3, 1.0f, 1.0f + static_cast<float>(i)}));
    EXPECT_FALSE(queue.Push({8, 1.0f, 1.0f}));
    PlayRequest r;
    for (std::uint32_t i = 0; i < PlayQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Pop(r));
        EXPECT_EQ(r.rate, 1.0f + static_cast<float>(i));
    }
    EXPECT_FALSE(queue.Pop(r));
    EXPECT_TRUE(queue.Push({8, 1.0f, 1.0f})) << "room again once read";
}

// One writer, one reader on another thread: every request that was taken arrives once, in order.
TEST(PlayQueue, AReaderOnAnotherThreadGetsEveryAcceptedRequestInOrder) {
    constexpr int kRequests = 200000;
    PlayQueue queue;
    std::vector<int> accepted, read;
    accepted.reserve(kRequests);
    read.reserve(kRequests);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        PlayRequest r;
        for (;;) {
            // The flag is read before the queue is drained. Read afterwards, it could miss a
            // request pushed between the last failed Pop and the store.
            const bool finished = done.load();
            while (queue.Pop(r)) read.push_back(static_cast<int>(r.gain));
            if (finished) break;
        }
    });
    // A refused push is not retried, only left out of the accepted list. Floats hold whole numbers
    // exactly up to 2^24, so 200000 survives the trip through gain.
    for (int i = 0; i < kRequests; ++i)
        if (queue.Push({0, static_cast<float>(i), 1.0f})) accepted.push_back(i);
    done.store(true);
    reader.join();
    EXPECT_EQ(read, accepted);
    EXPECT_GT(accepted.size(), 0u);
}

}  // namespace
