// Bursts fired at a point, where particles are born and how they change over their life.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/fx/fx.h"

namespace engine::particle_look_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunFor(World& world, float seconds) {
    // Rounds to the nearest whole frame, so 0.25 s is 15 frames and 1.1 s is 66.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.Frame(kFrame);
}

// A system that only fires when told, set up before it wakes (as from a scene).
template <typename Configure>
ParticleSystem& Burster(World& world, const char* name, Transform* parent, Vector3 position, int count,
                        Configure configure) {
    // The object stays inactive until the system is fully set up, because a component added to an
    // active object wakes at once, before any setting could reach it.
    GameObject& object = world.CreateGameObject(name, parent);
    object.SetActive(false);
    // This is a world position, also for a child. Under a root at the origin it doubles as the
    // child's offset.
    object.GetTransform().Position(position);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    system.PlayOnAwake(false);
    system.RateOverTime(0);
    system.StartSpeed(0);
    system.StartLifetime(1);
    system.Bursts({{0.0f, count}});
    // Runs after the defaults above, so a test can override any of them, including the burst built
    // from count.
    configure(system);
    object.SetActive(true);
    return system;
}

// For systems that need nothing beyond the defaults set in Burster.
void Plain(ParticleSystem&) {}

TEST(ParticleBurstAt, FiresEveryBurstAtThePointAndEachChildAtItsOwnOffset) {
    World world;
    // Replaces the single burst made from the count argument, so the total becomes 5 + 3.
    ParticleSystem& root = Burster(world, "Hit", nullptr, {0, 0, 0}, 5, [](ParticleSystem& s) {
        s.Bursts({{0.0f, 5}, {0.5f, 3}});
    });
    ParticleSystem& chips = Burster(world, "Chips", &root.GetTransform(), {1, 0, 0}, 2, Plain);
    ParticleSystem& asleep = Burster(world, "Asleep", &root.GetTransform(), {0, 1, 0}, 4, Plain);
    // Put to sleep only after it has woken with a burst ready, so its count of zero comes from
    // being inactive and not from missing setup.
    asleep.GetGameObject().SetActive(false);

    // The burst timed at 0.5 s fires now as well. The child keeps its offset of 1 from the root,
    // which puts its particles at 11.
    root.BurstAt({10, 0, 0});
    EXPECT_EQ(root.ParticleCount(), 8) << "both bursts at once";
    EXPECT_EQ(chips.ParticleCount(), 2);
    EXPECT_EQ(asleep.ParticleCount(), 0) << "an inactive system neither fires nor would be drawn";
    for (const Particle& p : root.Particles()) EXPECT_EQ(p.position, (Vector3{10, 0, 0}));
    for (const Particle& p : chips.Particles()) EXPECT_EQ(p.position, (Vector3{11, 0, 0}));
    EXPECT_EQ(root.GetTransform().Position(), (Vector3{0, 0, 0})) << "the system stays where it is";
    EXPECT_FALSE(root.IsEmitting());
    EXPECT_TRUE(root.IsAlive());

    root.BurstAt({-3, 0, 0}, false);
    EXPECT_EQ(root.ParticleCount(), 16) << "a second event while the first plays out";
    EXPECT_EQ(chips.ParticleCount(), 2) << "without children";
    // Particles live for 1 s, so by now both events have run out.
    RunFor(world, 1.1f);
    EXPECT_FALSE(root.IsAlive());
}

TEST(ParticleBurstAt, TheBufferIsThePoolItNeitherGrowsNorMoves) {
    World world;
    ParticleSystem& s = Burster(world, "Dust", nullptr, {}, 4, [](ParticleSystem& p) { p.MaxParticles(10); });
    // Taken before the first burst, so the comparisons below show that the storage was already
    // there at wake.
    const Particle* buffer = s.Particles().data();
    const std::size_t capacity = s.ParticleCapacity();
    // Five events ask for 20 particles. The first two take 8 places and the third gets only the 2
    // that are left, so a burst can be cut short.
    for (int i = 0; i < 5; ++i) s.BurstAt({static_cast<float>(i), 0, 0});
    EXPECT_EQ(s.ParticleCount(), 10) << "events beyond the pool's size are dropped";
    EXPECT_EQ(s.Particles().data(), buffer);
    EXPECT_EQ(s.ParticleCapacity(), capacity);
    RunFor(world, 1.1f);
    s.BurstAt({});
    EXPECT_EQ(s.ParticleCount(), 4) << "dead particles free their places";
}

TEST(ParticleLook, ColourAndSizeFollowTheirKeysSpreadEvenlyOverLife) {
    World world;
    ParticleSystem& keyed = Burster(world, "Spark", nullptr, {}, 1, [](ParticleSystem& s) {
        s.StartColor({1, 0.5f, 1, 1});
        s.ColorOverLifetime({{1, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 0, 0}});
        s.StartSize(2);
        s.SizeOverLifetime({1, 3, 0});
    });
    ParticleSystem& plain = Burster(world, "Dot", nullptr, {}, 1, [](ParticleSystem& s) { s.StartColor({0, 1, 0, 0.8f}); });
    keyed.BurstAt({});
    plain.BurstAt({});
    EXPECT_FLOAT_EQ(keyed.Particles()[0].size, 2) << "born at the first key";
    // Three keys over a life of 1 s sit at 0, 0.5 and 1. At 0.25 the size factor is halfway from 1
    // to 3, so 2, times the start size of 2. Blue is halfway from 1 to 0, while green is the
    // constant key 1 times the start value 0.5.
    RunFor(world, 0.25f);
    const Particle& quarter = keyed.Particles()[0];
    EXPECT_NEAR(quarter.size, 2 * 2, 1e-3f) << "halfway between the first two size keys";
    EXPECT_NEAR(quarter.color.r, 1, 1e-3f);
    EXPECT_NEAR(quarter.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(quarter.color.b, 0.5f, 1e-3f) << "the key times the start colour";
    // Now at 0.75, halfway between the last two keys: the size factor is (3 + 0) / 2 = 1.5 and
    // alpha is (1 + 0) / 2 = 0.5.
    RunFor(world, 0.5f);
    const Particle& late = keyed.Particles()[0];
    EXPECT_NEAR(late.size, 2 * 1.5f, 1e-3f);
    EXPECT_NEAR(late.color.a, 0.5f, 1e-3f);
    // Without keys: the start colour, fading out as 1 - t squared.
    const Particle& dot = plain.Particles()[0];
    EXPECT_NEAR(dot.color.g, 1, 1e-6f);
    // At 0.75 this is 0.8 * 0.4375 = 0.35; the start alpha scales the fade.
    EXPECT_NEAR(dot.color.a, 0.8f * (1 - 0.75f * 0.75f), 1e-3f);
    EXPECT_FLOAT_EQ(dot.size, 1);
}

TEST(ParticleLook, StartColoursArePickedFromThePaletteAlone) {
    World world;
    const std::vector<Color> palette{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    ParticleSystem& s = Burster(world, "Confetti", nullptr, {}, 60, [&](ParticleSystem& p) { p.StartColors(palette); });
    s.BurstAt({});
    std::set<int> seen;
    for (const Particle& p : s.Particles()) {
        // Stays -1 for a colour outside the palette, so a blend of two entries fails. The start
        // colour is compared because the current colour changes over life.
        int match = -1;
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (p.startColor == palette[i]) match = static_cast<int>(i);
        EXPECT_GE(match, 0);
        seen.insert(match);
    }
    // With even, independent picks, the chance of missing one of three colours in sixty tries is
    // below one in a billion.
    EXPECT_EQ(seen.size(), 3u) << "sixty picks reach every colour";
}

struct ShapeCase {
    const char* name;
    EmitShape shape;
    Vector3 size;
    // Judges one offset from the burst point against the shape's size. It is a plain function
    // pointer, so the lambdas given for it cannot capture anything.
    bool (*born)(Vector3 offset, Vector3 size);
};

class EmitShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EmitShapes, ParticlesAreBornOnOrInTheShapeAroundThePoint) {
    World world;
    const ShapeCase& c = GetParam();
    ParticleSystem& s = Burster(world, "Shape", nullptr, {}, 40, [&](ParticleSystem& p) {
        p.Shape(c.shape);
        p.ShapeSize(c.size);
    });
    // Away from the origin, so particles born around the system instead of the requested point
    // would fail.
    const Vector3 at{3, 4, 5};
    s.BurstAt(at);
    ASSERT_EQ(s.ParticleCount(), 40);
    // Counts different x values to catch a shape whose particles all land in one spot. The point
    // shape is exempt, as that is what it should do.
    std::set<float> distinct;
    for (const Particle& p : s.Particles()) {
        EXPECT_TRUE(c.born(p.position - at, c.size)) << p.position.x << " " << p.position.y << " " << p.position.z;
        distinct.insert(p.position.x);
    }
    if (c.shape != EmitShape::Point) {
        EXPECT_GT(distinct.size(), 30u) << "spread over the shape";
    }
}

// The cases also fix how size is read. Sphere and circle take x as the radius and place particles
// on the rim, not inside, with the circle lying flat at y = 0. The last lambda turns each name
// into part of the test name, so names must be unique and limited to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmitShapes,
    ::testing::Values(
        ShapeCase{"point", EmitShape::Point, {5, 5, 5}, [](Vector3 o, Vector3) { return o == Vector3{}; }},
        ShapeCase{"sphere", EmitShape::Sphere, {1.5f, 0, 0},
                  [](Vector3 o, Vector3 s) { return std::fabs(o.Magnitude() - s.x) < 1e-4f; }},
        ShapeCase{"circle", EmitShape::Circle, {2, 0, 0},
                  [](Vector3 o, Vector3 s) { return o.y == 0 && std::fabs(o.Magnitude() - s.x) < 1e-4f; }},
        ShapeCase{"box", EmitShape::Box, {2, 4, 6}, [](Vector3 o, Vector3 s) {
                      // The box takes full edge lengths around the point, so a size of 2, 4, 6
                      // allows offsets up to 1, 2 and 3.
                      return std::fabs(o.x) <= s.x / 2 && std::fabs(o.y) <= s.y / 2 && std::fabs(o.z) <= s.z / 2;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleLook, VelocityIsDirectionPlusSpreadPlusTheWayOutAndDragSlowsIt) {
    World world;
    // The circle only decides where these particles start. Without a radial part they all move
    // straight down at the start speed.
    ParticleSystem& swish = Burster(world, "Swish", nullptr, {}, 10, [](ParticleSystem& s) {
        s.Shape(EmitShape::Circle);
        s.ShapeSize({0.5f, 0, 0});
        s.Direction({0, -1, 0});
        s.Spread(0);
        s.StartSpeed(4);
        s.Drag(2);
    });
    ParticleSystem& ring = Burster(world, "Ring", nullptr, {}, 10, [](ParticleSystem& s) {
        s.Shape(EmitShape::Circle);
        s.ShapeSize({0.5f, 0, 0});
        s.Spread(0);
        s.Radial(1);
        s.StartSpeed(3);
    });
    swish.BurstAt({});
    ring.BurstAt({});
    for (const Particle& p : swish.Particles()) EXPECT_EQ(p.velocity, (Vector3{0, -4, 0}));
    for (const Particle& p : ring.Particles()) {
        EXPECT_NEAR(p.velocity.Magnitude(), 3, 1e-4f);
        // The burst was at the origin and no frame has run yet, so the position itself points
        // outward from the centre. A dot product of 1 between unit vectors means the same
        // direction.
        EXPECT_NEAR(Vector3::Dot(p.velocity.Normalized(), p.position.Normalized()), 1, 1e-4f) << "straight out";
    }
    RunFor(world, 0.5f);
    // Drag is an exponential decay: after 0.5 s at a drag of 2 the speed is 4 / e, about 1.47. The
    // tolerance is tight enough to reject a cruder step-by-step slowdown.
    EXPECT_NEAR(swish.Particles()[0].velocity.y, -4 * std::exp(-2 * 0.5f), 1e-3f);
}

TEST(ParticleLook, LocalSpaceParticlesRideWithTheSystemAndSpinTurnsThem) {
    World world;
    ParticleSystem& riding = Burster(world, "Pop", nullptr, {}, 3, [](ParticleSystem& s) {
        s.LocalSpace(true);
        s.SpinSpeed(360);
    });
    ParticleSystem& left = Burster(world, "Debris", nullptr, {}, 3, Plain);
    riding.BurstAt({1, 0, 0});
    left.BurstAt({1, 0, 0});
    std::vector<float> startRotation;
    for (const Particle& p : riding.Particles()) {
        // SpinSpeed is set in degrees per second, while a particle's spin is in radians and may
        // have either sign, so 360 allows up to one full turn each way.
        EXPECT_LE(std::fabs(p.spin), 2 * 3.14159274f);
        startRotation.push_back(p.rotation);
    }
    // Both systems move only after firing. The origin plus the stored position gives the world
    // position in either mode: local particles follow to z = 8, the others stay at z = 0.
    riding.GetTransform().Position({0, 0, 8});
    left.GetTransform().Position({0, 0, 8});
    RunFor(world, 0.5f);
    for (const Particle& p : riding.Particles()) EXPECT_EQ(riding.SimulationOrigin() + p.position, (Vector3{1, 0, 8}));
    for (const Particle& p : left.Particles()) EXPECT_EQ(left.SimulationOrigin() + p.position, (Vector3{1, 0, 0}));
    // Indices still match the saved rotations because half a second is less than the 1 s lifetime,
    // so no particle has died and freed its place.
    for (std::size_t i = 0; i < startRotation.size(); ++i) {
        const Particle& p = riding.Particles()[i];
        EXPECT_NEAR(p.rotation, startRotation[i] + p.spin * 0.5f, 1e-3f);
    }
}

// Burster wakes the system after these setters have run, so the getters below read the corrected
// values: 3 comes down to 1, -1 comes up to 0, and NaN becomes 0.
TEST(ParticleLook, SettingsOutOfRangeFromCodeAreBroughtInAtWake) {
    World world;
    ParticleSystem& s = Burster(world, "Odd", nullptr, {}, 1, [](ParticleSystem& p) {
        p.SpeedJitter(3);
        p.SizeJitter(-1);
        p.Drag(std::nanf(""));
        p.NearerBy(std::nanf(""));
    });
    EXPECT_FLOAT_EQ(s.SpeedJitter(), 1);
    EXPECT_FLOAT_EQ(s.SizeJitter(), 0);
    EXPECT_FLOAT_EQ(s.Drag(), 0);
    EXPECT_FLOAT_EQ(s.NearerBy(), 0);
    s.BurstAt({});
    RunFor(world, 0.1f);
    // A NaN that survived would spread through the motion into the position, so a finite x shows
    // that it was stopped.
    EXPECT_TRUE(std::isfinite(s.Particles()[0].position.x));
}

}  // namespace
}  // namespace engine::particle_look_test
