#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

using test_support::AddBox;
using test_support::AddSphere;
using test_support::Steps;
using test_support::TriggerJournal;
using test_support::TriggerLog;
using Lines = std::vector<std::string>;

class Triggers : public ::testing::Test {
protected:
    Triggers() { InstallPhysics(world); }

    // A logged sphere; `x` places it on the X axis.
    SphereCollider& Ball(const std::string& name, float x, bool trigger, float radius = 0.5f) {
        SphereCollider& s = AddSphere(world, name, {x, 0, 0}, radius, trigger);
        s.GetGameObject().AddComponent<TriggerLog>();
        return s;
    }

    // Declared before the world so that it is destroyed after it: the logs never outlive the list
    // they write to.
    TriggerJournal journal;
    World world;
};

TEST_F(Triggers, EntryOnFirstStepThenStayOnEachLaterStepForBothObjects) {
    // The centres are 0.6 apart and the radii sum to 1, so the two overlap from the start. The
    // zone is registered first and therefore hears first.
    Ball("Zone", 0, true);
    Ball("Ball", 0.6f, false);
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Ball", "Enter Ball<Zone"}));
    for (int step = 0; step < 3; ++step) {
        Steps(world);
        EXPECT_EQ(journal.Take(), (Lines{"Stay Zone<Ball", "Stay Ball<Zone"})) << "step " << step;
    }
}

TEST_F(Triggers, WhichPairsReport) {
    struct Case {
        bool firstTrigger, secondTrigger;
        float gap;  // centre distance; the radii sum to 1
        bool reports;
    };
    // One trigger in a pair is enough, whichever side it is on. At a distance of exactly 1.0 the
    // spheres touch without overlapping, and nothing is sent.
    const Case cases[] = {
        {true, false, 0.9f, true},
        {false, true, 0.9f, true},
        {true, true, 0.9f, true},
        {false, false, 0.9f, false},  // two solid colliders: no message
        {true, false, 1.0f, false},   // touching is not overlapping
        {true, true, 1.1f, false},
    };
    for (const Case& c : cases) {
        // A fresh world per case keeps the pairs apart. Its logs still write to the fixture's
        // journal, because the pointer is shared.
        World local;
        InstallPhysics(local);
        AddSphere(local, "A", {}, 0.5f, c.firstTrigger).GetGameObject().AddComponent<TriggerLog>();
        AddSphere(local, "B", {0, 0, c.gap}, 0.5f, c.secondTrigger).GetGameObject().AddComponent<TriggerLog>();
        Steps(local, 2);
        EXPECT_EQ(!journal.Take().empty(), c.reports)
            << "triggers " << c.firstTrigger << "/" << c.secondTrigger << " at " << c.gap;
    }
}

TEST_F(Triggers, LeavingForgetsThePairWithoutAMessageAndComingBackEntersAgain) {
    Ball("Zone", 0, true);
    SphereCollider& ball = Ball("Ball", 0.5f, false);
    Steps(world, 2);
    // Drops the Enter and Stay lines of the two steps above, so that the next check sees only what
    // leaving produces.
    journal.Take();
    ball.GetTransform().Position({5, 0, 0});
    Steps(world, 2);
    EXPECT_EQ(journal.Take(), Lines{});
    // Back at the old place the pair counts as new: it must give Enter, not go on with Stay.
    ball.GetTransform().Position({0.5f, 0, 0});
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Ball", "Enter Ball<Zone"}));
}

// Each way of taking the ball's collider out of the physics world, and of bringing it back.
TEST_F(Triggers, DisablingOrDeactivatingDropsThePairAndReturningInsideEntersAgain) {
    struct Way {
        const char* name;
        void (*leave)(GameObject& ball, Collider& collider, GameObject& parent);
        void (*back)(GameObject& ball, Collider& collider, GameObject& parent);
    };
    // These lambdas capture nothing, which lets them be stored as plain function pointers. They
    // all take the same three arguments and use the one they need.
    const Way ways[] = {
        {"collider disabled", [](GameObject&, Collider& c, GameObject&) { c.Enabled(false); },
         [](GameObject&, Collider& c, GameObject&) { c.Enabled(true); }},
        {"object deactivated", [](GameObject& o, Collider&, GameObject&) { o.SetActive(false); },
         [](GameObject& o, Collider&, GameObject&) { o.SetActive(true); }},
        {"parent deactivated", [](GameObject&, Collider&, GameObject& p) { p.SetActive(false); },
         [](GameObject&, Collider&, GameObject& p) { p.SetActive(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        World local;
        InstallPhysics(local);
        AddSphere(local, "Zone", {}, 0.5f, true).GetGameObject().AddComponent<TriggerLog>();
        GameObject& parent = local.CreateGameObject("Parent");
        SphereCollider& ball = AddSphere(local, "Ball", {0.5f, 0, 0}, 0.5f, false, &parent.GetTransform());
        ball.GetGameObject().AddComponent<TriggerLog>();
        Steps(local, 2);
        journal.Take();

        way.leave(ball.GetGameObject(), ball, parent);
        Steps(local, 2);
        EXPECT_EQ(journal.Take(), Lines{});
        // Silence alone could hide a pair that is still remembered, so the stored pairs are
        // counted too.
        EXPECT_EQ(local.GetSystem<PhysicsSystem>()->TriggerPairCount(), 0u);

        way.back(ball.GetGameObject(), ball, parent);
        Steps(local);
        EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Ball", "Enter Ball<Zone"}));
        // One more step shows that the returned pair settles into Stay and does not enter again
        // each time.
        Steps(local);
        EXPECT_EQ(journal.Take(), (Lines{"Stay Zone<Ball", "Stay Ball<Zone"}));
    }
}

TEST_F(Triggers, ReEnablingBetweenTwoStepsStillEntersAgain) {
    Ball("Zone", 0, true);
    SphereCollider& ball = Ball("Ball", 0.5f, false);
    Steps(world, 2);
    journal.Take();
    // No step runs while the collider is off, so no overlap test ever finds the pair apart.
    // Disabling must itself drop the pair for the next step to give Enter.
    ball.Enabled(false);
    ball.Enabled(true);
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Ball", "Enter Ball<Zone"}));
}

TEST_F(Triggers, ADestroyedColliderLeavesWithoutAMessage) {
    Ball("Zone", 0, true);
    SphereCollider& ball = Ball("Ball", 0.5f, false);
    Steps(world, 2);
    journal.Take();
    world.Destroy(ball.GetGameObject());
    Steps(world, 2);  // gone at the end of the first frame
    // Destruction waits for the end of the frame, so the first step still finds the pair and
    // writes one Stay for each side. The second step writes nothing.
    EXPECT_EQ(journal.Take(), (Lines{"Stay Zone<Ball", "Stay Ball<Zone"}));
    // Only the zone's collider is left.
    EXPECT_EQ(world.GetSystem<PhysicsSystem>()->ColliderCount(), 1u);
}

TEST_F(Triggers, EveryComponentHearsInComponentOrderEvenWhenDisabled) {
    SphereCollider& zone = AddSphere(world, "Zone", {}, 0.5f, true);
    auto& first = zone.GetGameObject().AddComponent<TriggerLog>("first");
    zone.GetGameObject().AddComponent<TriggerLog>("second");
    // Disabling the log does not silence it: trigger messages reach disabled components too, and
    // it keeps its place ahead of the second.
    first.Enabled(false);
    // The ball has no log, so the journal holds only the zone's side and the order of its two
    // components is plain to see.
    AddSphere(world, "Ball", {0.5f, 0, 0}, 0.5f);
    Steps(world, 2);
    EXPECT_EQ(journal.Take(), (Lines{"Enter first<Ball", "Enter second<Ball", "Stay first<Ball", "Stay second<Ball"}));
}

TEST_F(Triggers, EntriesGoOutBeforeStaysInRegistrationOrderWhateverThePositions) {
    // Registered Z, A, B; placed so that a sweep along Z meets them the other way round.
    AddSphere(world, "Z", {0, 0, 10}, 3, true).GetGameObject().AddComponent<TriggerLog>();
    SphereCollider& a = Ball("A", 0, false);
    a.GetTransform().Position({0, 0, 9});
    SphereCollider& b = Ball("B", 0, false);
    // Out of reach for the first step, so that B's entry falls on the same step as A's first stay.
    b.GetTransform().Position({50, 0, 0});
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter Z<A", "Enter A<Z"}));
    b.GetTransform().Position({0, 0, 8.8f});  // now also overlaps A
    Steps(world);
    // A was registered before B, yet B's lines come first, because entries go ahead of stays. B
    // and A overlap as well, but both are solid and send nothing.
    EXPECT_EQ(journal.Take(), (Lines{"Enter Z<B", "Enter B<Z", "Stay Z<A", "Stay A<Z"}));
}

TEST_F(Triggers, AHandlerThatDeactivatesTheOtherObjectStopsThatPairsMessages) {
    SphereCollider& zone = Ball("Zone", 0, true);
    zone.GetGameObject().AddComponent<TriggerLog>("Zone2");  // hears after the handler on the same object
    SphereCollider& ball = Ball("Ball", 0.5f, false);
    Ball("Late", -0.5f, false);  // a later pair with the zone still gets its messages
    GameObject& ballObject = ball.GetGameObject();
    // GetComponent gives the log added first, the one without a label. The entry is written before
    // onEnter runs, so "Enter Zone<Ball" still stands although the handler then removes the ball.
    zone.GetGameObject().GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        if (&other == &ball) ballObject.SetActive(false);
    };
    Steps(world);
    // After the ball goes inactive, neither Zone2 nor the ball itself hears of that pair. The pair
    // with Late comes after it and sends all three of its messages.
    EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Ball", "Enter Zone<Late", "Enter Zone2<Late", "Enter Late<Zone"}));
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Stay Zone<Late", "Stay Zone2<Late", "Stay Late<Zone"}));
}

TEST_F(Triggers, ABoxIsTestedInItsOwnOrientation) {
    struct Case {
        Vector3 euler;
        Vector3 probe;
        bool inside;
    };
    // A 4 x 1 x 1 bar along X; turned 90 degrees about Y it lies along Z.
    const Case cases[] = {
        {{0, 0, 0}, {1.8f, 0, 0}, true},
        {{0, 90, 0}, {1.8f, 0, 0}, false},
        {{0, 90, 0}, {0, 0, 1.8f}, true},
        {{0, 0, 90}, {0, 1.8f, 0}, true},
        {{0, 45, 0}, {1.2f, 0, -1.2f}, true},
        {{0, 45, 0}, {1.2f, 0, 1.2f}, false},
    };
    for (const Case& c : cases) {
        World local;
        InstallPhysics(local);
        AddBox(local, "Bar", {}, {4, 1, 1}, c.euler, true).GetGameObject().AddComponent<TriggerLog>();
        AddSphere(local, "Probe", c.probe, 0.05f);
        Steps(local);
        // Only the bar has a log, so one overlap gives one line.
        EXPECT_EQ(journal.Take().size(), c.inside ? 1u : 0u)
            << "turned " << c.euler.x << "," << c.euler.y << "," << c.euler.z << " probe " << c.probe.x << ","
            << c.probe.y << "," << c.probe.z;
    }
}

TEST_F(Triggers, ShapesFollowTheLossyScale) {
    GameObject& parent = world.CreateGameObject("Parent");
    // Only X is scaled, yet the probe lies on Y: the sphere stays round with radius 0.5 * 3 = 1.5,
    // which takes in y = 1.2. With 0.5 it would be missed.
    parent.GetTransform().LocalScale({3, 1, 1});
    SphereCollider& zone = AddSphere(world, "Zone", {}, 0.5f, true, &parent.GetTransform());
    zone.GetGameObject().AddComponent<TriggerLog>();
    AddSphere(world, "Far", {0, 1.2f, 0}, 0.05f);  // inside only because the radius grows with the largest axis
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter Zone<Far"}));
    EXPECT_NEAR(zone.Bounds().extents.y, 1.5f, 1e-5f);
}

// A pair that stood still for some steps keeps its overlap only while nothing that places either shape
// changes: each way of moving one apart must end the stays.
TEST_F(Triggers, AnOverlapThatStoodStillEndsWhenAnythingPlacingAShapeChanges) {
    struct Case {
        const char* name;
        void (*change)(BoxCollider& crate, Transform& holder);
        bool stillInside;
    };
    const Case cases[] = {
        {"nothing", [](BoxCollider&, Transform&) {}, true},
        {"size", [](BoxCollider& c, Transform&) { c.Size({0.5f, 0.5f, 0.5f}); }, false},
        {"centre", [](BoxCollider& c, Transform&) { c.Center({3, 0, 0}); }, false},
        {"own position", [](BoxCollider& c, Transform&) { c.GetTransform().LocalPosition({0.9f, 3, 0}); }, false},
        {"parent moved", [](BoxCollider&, Transform& h) { h.Position({0, 5, 0}); }, false},
        {"parent scaled", [](BoxCollider&, Transform& h) { h.LocalScale({3, 1, 1}); }, false},
        {"grandparent moved", [](BoxCollider&, Transform& h) { h.Parent()->Position({0, 5, 0}); }, false},
        {"new parent moved later",
         [](BoxCollider& c, Transform&) {
             Transform& other = c.GetWorld().CreateGameObject("Other").GetTransform();
             c.GetTransform().SetParent(&other);
             Steps(c.GetWorld(), 2);
             other.Position({0, 5, 0});
         },
         false},
        {"old parent moved after leaving it",
         [](BoxCollider& c, Transform& h) {
             c.GetTransform().SetParent(nullptr);
             Steps(c.GetWorld(), 2);
             h.Parent()->Position({0, 5, 0});
         },
         true},
        {"body let fall", [](BoxCollider& c, Transform&) { c.GetComponent<Rigidbody>()->IsKinematic(false); }, false},
    };
    for (const Case& c : cases) {
        World local;
        InstallPhysics(local);
        AddBox(local, "Zone", {}, {1, 1, 1}, {}, true).GetGameObject().AddComponent<TriggerLog>();
        Transform& top = local.CreateGameObject("Top").GetTransform();
        Transform& holder = local.CreateGameObject("Holder", &top).GetTransform();
        GameObject& crateObject = local.CreateGameObject("Crate", &holder);
        crateObject.GetTransform().LocalPosition({0.9f, 0, 0});
        crateObject.AddComponent<Rigidbody>().IsKinematic(true);
        BoxCollider& crate = crateObject.AddComponent<BoxCollider>();
        Steps(local, 4);
        ASSERT_EQ(journal.Take().size(), 4u) << c.name;
        c.change(crate, holder);
        Steps(local, 30);
        journal.Take();
        Steps(local);
        EXPECT_EQ(journal.Take(), c.stillInside ? Lines{"Stay Zone<Crate"} : Lines{}) << c.name;
    }
}

// Pairs of colliders that stand still are carried from step to step, so a change of the trigger flag
// alone must still be seen on the next step.
TEST_F(Triggers, StandingCollidersThatBecomeOrStopBeingTriggersAreSeenAtOnce) {
    struct Case {
        const char* name;
        bool triggerBefore;
        Lines before, after;
    };
    const Case cases[] = {
        {"solid made a trigger", false, {}, {"Enter Zone<Ball", "Enter Ball<Zone"}},
        {"trigger made solid", true, {"Stay Zone<Ball", "Stay Ball<Zone"}, {}},
    };
    for (const Case& c : cases) {
        World local;
        InstallPhysics(local);
        SphereCollider& zone = AddSphere(local, "Zone", {}, 0.5f, c.triggerBefore);
        zone.GetGameObject().AddComponent<TriggerLog>();
        AddSphere(local, "Ball", {0.6f, 0, 0}, 0.5f).GetGameObject().AddComponent<TriggerLog>();
        Steps(local, 5);
        journal.Take();
        Steps(local);
        EXPECT_EQ(journal.Take(), c.before) << c.name;
        zone.IsTrigger(!c.triggerBefore);
        Steps(local);
        EXPECT_EQ(journal.Take(), c.after) << c.name;
    }
}

// Objects found to have no one hearing stays are passed over; a listener added later must still hear.
TEST_F(Triggers, AListenerAddedToAQuietPairHearsItsNextStay) {
    SphereCollider& zone = AddSphere(world, "Zone", {}, 0.5f, true);
    AddSphere(world, "Ball", {0.6f, 0, 0}, 0.5f);
    Steps(world, 4);
    EXPECT_EQ(world.GetSystem<PhysicsSystem>()->TriggerPairCount(), 1u);
    zone.GetGameObject().AddComponent<TriggerLog>();
    Steps(world);
    EXPECT_EQ(journal.Take(), Lines{"Stay Zone<Ball"});
}

// A collider that a handler adds after this step's tests stands still from then on: its first step
// must still find what it overlaps where it was put.
TEST_F(Triggers, AColliderAddedByAHandlerMeetsWhatIsWhereItWasPut) {
    Ball("Zone", 0, true).GetGameObject().GetComponent<TriggerLog>()->onEnter = [this](Collider&) {
        // Keeps the handler from making a second object if the zone is ever entered again.
        if (world.Find("Late")) return;
        // Placed, then given its collider with the default radius: nothing about it changes after it joins.
        GameObject& late = world.CreateGameObject("Late");
        late.GetTransform().LocalPosition({0, 0, 20});
        late.AddComponent<TriggerLog>();
        late.AddComponent<SphereCollider>();
    };
    Ball("Ball", 0.5f, false);
    // Half a unit from where Late will appear, with radius 0.5, so the two overlap as soon as Late
    // has its collider.
    AddSphere(world, "Far", {0, 0, 20.5f}, 0.5f, true).GetGameObject().AddComponent<TriggerLog>();
    Steps(world);
    // Throws away the step in which Late was made. Its entry is expected in the steps after this
    // one.
    journal.Take();
    Steps(world, 2);
    const Lines lines = journal.Take();
    // Counts single lines instead of comparing the whole journal, because Zone, Ball and Late
    // write there as well. One Enter and one Stay in two steps mean that the first of them already
    // found the overlap.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Enter Far<Late"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stay Far<Late"), 1) << ::testing::PrintToString(lines);
}

// Pairs of colliders lying still rest between steps instead of being found again: they must still
// stay in key order among pairs that are found, leave and enter as any pair does when one of them
// moves, and a listener a handler adds to a silent resting pair hears it in that same step.
TEST_F(Triggers, ARestingCrowdIsToldWhatAnyOtherCrowdIs) {
    // A row touching its neighbours, every one listening, then a silent pair further on.
    SphereCollider& a = Ball("A", 0, true);
    Ball("B", 0.9f, true);
    SphereCollider& c = Ball("C", 1.8f, true);
    SphereCollider& d = Ball("D", 2.7f, true);
    GameObject& e = AddSphere(world, "E", {10, 0, 0}, 0.5f, true).GetGameObject();
    AddSphere(world, "F", {10.9f, 0, 0}, 0.5f, true);
    const Lines allStay{"Stay A<B", "Stay B<A", "Stay B<C", "Stay C<B", "Stay C<D", "Stay D<C"};
    Steps(world, 4);
    journal.Take();
    PhysicsSystem& physics = *world.GetSystem<PhysicsSystem>();
    EXPECT_EQ(physics.RestingPairCount(), 4u);
    Steps(world);
    EXPECT_EQ(journal.Take(), allStay);

    // B nudged, still touching both: its two pairs are found again and stay, in key order with C-D's.
    Transform& b = world.FindByPath("B")->GetTransform();
    b.Position({0.95f, 0, 0});
    Steps(world);
    EXPECT_EQ(journal.Take(), allStay);
    EXPECT_EQ(physics.RestingPairCount(), 2u);
    Steps(world, 2);
    EXPECT_EQ(journal.Take().size(), 2 * allStay.size());
    EXPECT_EQ(physics.RestingPairCount(), 4u) << "lying still again, the pairs rest again";

    // C taken away: its pairs end without a word; put back, they enter again.
    const Vector3 cAt = c.GetTransform().Position();
    c.GetTransform().Position({0, 0, 30});
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Stay A<B", "Stay B<A"}));
    c.GetTransform().Position(cAt);
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter B<C", "Enter C<B", "Enter C<D", "Enter D<C", "Stay A<B", "Stay B<A"}));

    // D's collider off and on: its resting pair is forgotten and enters again.
    Steps(world, 3);
    journal.Take();
    d.Enabled(false);
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Stay A<B", "Stay B<A", "Stay B<C", "Stay C<B"}));
    d.Enabled(true);
    Steps(world);
    EXPECT_EQ(journal.Take(), (Lines{"Enter C<D", "Enter D<C", "Stay A<B", "Stay B<A", "Stay B<C", "Stay C<B"}));

    // A handler gives the silent pair a listener halfway through the stays: it hears this step's stay.
    Steps(world, 3);
    journal.Take();
    bool added = false;
    a.GetGameObject().GetComponent<TriggerLog>()->onStay = [&](Collider&) {
        if (!std::exchange(added, true)) e.AddComponent<TriggerLog>();
    };
    Steps(world);
    Lines expected = allStay;
    expected.push_back("Stay E<F");
    EXPECT_EQ(journal.Take(), expected);
}

// The sweep must find exactly the pairs that brute force finds, so both runs write the same journal.
TEST(TriggerBroadPhase, SweepAndAllPairsAgreeOnAMovingCrowd) {
    // Builds the crowd from scratch in its own world and journal. Both runs start from the same
    // seed and draw in the same order, so the broad phase is the only difference between them.
    auto run = [](BroadPhaseKind kind) {
        TriggerJournal journal;
        World world;
        InstallPhysics(world);
        world.GetSystem<PhysicsSystem>()->BroadPhase(kind);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-3, 3), z(0, 60), size(0.2f, 2.5f);
        std::vector<Transform*> movers;
        for (int i = 0; i < 300; ++i) {
            // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
            std::string name = "C";
            name += std::to_string(i);
            Collider* c = nullptr;
            // Every third collider is a box and the rest are spheres. Both kinds have triggers and
            // solids among them, so some overlapping pairs must stay silent in both runs.
            if (i % 3 == 0) c = &AddBox(world, name, {x(random), 0, z(random)}, {size(random), 1, size(random)},
                                         {0, x(random) * 30, 0}, i % 2 == 0);
            else c = &AddSphere(world, name, {x(random), 0, z(random)}, size(random) * 0.5f, i % 4 == 1);
            c->GetGameObject().AddComponent<TriggerLog>();
            // Every fifth collider moves, 60 of the 300, so moving ones pass others that stand
            // still.
            if (i % 5 == 0) movers.push_back(&c->GetTransform());
        }
        for (int step = 0; step < 40; ++step) {
            // Each mover travels 0.3 * 40 = 12 along Z, far enough for pairs to form and part
            // again. That keeps changing the order in which a sweep along that axis meets them.
            for (Transform* t : movers) t->Position(t->Position() + Vector3(0, 0, 0.3f));
            Steps(world);
        }
        return journal.Take();
    };
    Lines sweep = run(BroadPhaseKind::SortAndSweep);
    Lines brute = run(BroadPhaseKind::AllPairs);
    // Two empty journals would also be equal, so the crowd must have produced plenty of messages.
    EXPECT_GT(sweep.size(), 500u);
    // Compares whole journals: a missing pair, an extra one or a different order of messages makes
    // them differ.
    EXPECT_EQ(sweep, brute);
}

}  // namespace
}  // namespace engine
