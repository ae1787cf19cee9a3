/*
 * Checks the shape tests directly on placed spheres and boxes, with no world or steps involved.
 * Collide fills in a contact with a normal and a depth, while Overlap just answers yes or no. The
 * first test compares contacts with values worked out by hand; the second sets the two functions
 * against each other on random pairs.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "engine/physics/shapes.h"

namespace engine::detail {
namespace {

TEST(Shapes, ContactsPointOutOfTheOtherShape) {
    struct Case {
        const char* name;
        PlacedShape a, b;
        Vector3 normal;
        float depth;
    };
    // PlaceBox takes half extents. In the first case the sphere's bottom is at 0.4 - 0.5 = -0.1
    // and the box top at 0, so the depth is 0.1. With the centre inside, the way out is 0.1 to the
    // nearest face plus the radius: 0.6. The turned box reaches sqrt(0.5) = 0.707 down from 1.2,
    // to 0.493, and so sinks 0.007 into a top at 0.5.
    const Case cases[] = {
        {"sphere on a box", PlaceSphere({0, 0.4f, 0}, 0.5f), PlaceBox({0, -0.5f, 0}, {}, {2, 0.5f, 2}), {0, 1, 0}, 0.1f},
        {"sphere centre inside a box", PlaceSphere({0.9f, 0, 0}, 0.5f), PlaceBox({}, {}, {1, 2, 2}), {1, 0, 0}, 0.6f},
        {"box under a sphere", PlaceBox({0, -0.5f, 0}, {}, {2, 0.5f, 2}), PlaceSphere({0, 0.4f, 0}, 0.5f), {0, -1, 0}, 0.1f},
        {"two spheres", PlaceSphere({1, 0, 0}, 1), PlaceSphere({-0.5f, 0, 0}, 1), {1, 0, 0}, 0.5f},
        {"box on a box", PlaceBox({0, 0.9f, 0}, {}, {0.5f, 0.5f, 0.5f}), PlaceBox({}, {}, {3, 0.5f, 3}), {0, 1, 0}, 0.1f},
        {"turned box on a box", PlaceBox({0, 1.2f, 0}, Quaternion::Euler(0, 0, 45), {0.5f, 0.5f, 0.5f}),
         PlaceBox({}, {}, {3, 0.5f, 3}), {0, 1, 0}, 0.5f + std::sqrt(0.5f) - 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        ASSERT_TRUE(Collide(c.a, c.b, contact));
        // The normal is the direction in which `a` has to move to get out of `b`. Swapping the
        // shapes turns it round and keeps the depth, as the first and third cases show.
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-4f);
        EXPECT_NEAR(contact.depth, c.depth, 1e-4f);
        EXPECT_TRUE(Overlap(c.a, c.b));
    }
}

// The quick overlap test used for triggers must agree with the full contact test everywhere but on
// the very edge of touching.
TEST(Shapes, QuickOverlapAgreesWithTheContactTestOnRandomPairs) {
    // The seed is fixed, but standard libraries may turn it into different floats, so the counts
    // at the end are lower bounds and not exact figures.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> place(-2, 2), size(0.1f, 1.5f), angle(0, 360);
    auto randomShape = [&] {
        Vector3 at{place(random), place(random), place(random)};
        // About one shape in three is a sphere, so sphere and box meet in each combination,
        // including two boxes.
        if (random() % 3 == 0) return PlaceSphere(at, size(random));
        return PlaceBox(at, Quaternion::Euler(angle(random), angle(random), angle(random)),
                        {size(random), size(random), size(random)});
    };
    int overlapping = 0, checked = 0;
    for (int i = 0; i < 20000; ++i) {
        PlacedShape a = randomShape(), b = randomShape();
        Contact contact;
        bool touching = Collide(a, b, contact);
        // Only shallow contacts are left out. A pair that Collide calls apart is still compared,
        // however narrow the gap.
        if (touching && contact.depth < 1e-3f) continue;  // too close to call
        ++checked;
        overlapping += touching;
        ASSERT_EQ(Overlap(a, b), touching) << "pair " << i;
    }
    // Both answers must come up often; otherwise an Overlap that gave one fixed answer could pass
    // unnoticed.
    EXPECT_GT(overlapping, 2000);
    EXPECT_GT(checked - overlapping, 2000);
}

}  // namespace
}  // namespace engine::detail
