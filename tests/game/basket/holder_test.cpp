/*
 * Checks the basket rack from a ball's arrival to the end of shooting, in a real loaded scene.
 * HolderScene builds the scene text, and HolderWorld's helpers send balls in, let time run and
 * give taken balls back. Balls travel in a loop: pool or template copy, rack place, TakeBall, then
 * AddObject back into the pool. The rack's ball count and the balls parented under its places are
 * separate state, and several tests drive the two apart on purpose. A scene must be loaded before
 * the helpers are used, and simulated time must pass before a landing or regrow is checked.
 */
#include "game/basket/basket_holder.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/basket_holder_slot.h"
#include "game/basket/player_view_controller.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_object.h"
#include "holder_scene.h"

namespace {

using basket_test::BasketWorld;
using basket_test::Number;
using basket_test::TriggerLog;
using engine::GameObject;
using engine::Vector3;

// Matches the 0.44 written into the spares and the template in the scene text below. Change them
// together, or the regrow checks compare against the wrong size.
constexpr float kRackBallScale = 0.44f;

// The HUD, player, runner and stack the end of the shooting phase talks to; a rack of `places` places
// under a carrier; a pool with `spares` pre-placed idle balls and a template.
std::string HolderScene(int places, int spares, int maxTotal = 15) {
    // With places or spares at 0 the matching strings stay empty and the text is still valid JSON,
    // with an empty slot list or children array. The rack without places uses this.
    std::string placePaths, placeObjects, spareObjects;
    for (int i = 0; i < places; ++i) {
        // The comma operator keeps both appends under the one condition, so the path list and the
        // object list get their separators in step.
        if (i > 0) placePaths += ", ", placeObjects += ", ";
        placePaths += "\"Carrier/Rack/Place" + std::to_string(i) + "\"";
        // Place i sits at local (i, 1, 0). With the carrier at (3, 0, 60) and no offset on the
        // rack, place 2 is at (5, 1, 60) in the world, so a position tells which place a ball came
        // from.
        placeObjects += R"({"name": "Place)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                        Number(static_cast<float>(i)) + R"(, 1, 0]}, "components": [{"type": "BasketHolderSlot"}]})";
    }
    for (int i = 0; i < spares; ++i) {
        if (i > 0) spareObjects += ", ";
        spareObjects += R"({"name": "Spare)" + std::to_string(i) + R"(", "active": false, "transform": {"scale": [0.44, 0.44, 0.44]}})";
    }
    // The rack hangs under Carrier because the end of the phase moves the parent, which a later
    // test watches.
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Animator", "_traceAs": "ui"}, {"type": "CanvasController"}]},
      {"name": "Player", "components": [{"type": "Animator"},
         {"type": "PlayerViewController", "_propeties": {"PlayerAnimator": "Player"}}]},
      {"name": "Runner", "components": [{"type": "ForwardsMovement"}]},
      {"name": "Stack", "components": [{"type": "StackController"}]},
      {"name": "Carrier", "transform": {"position": [3, 0, 60]}, "children": [
         {"name": "Rack", "tag": "HolderMain", "components": [
            {"type": "BoxCollider", "_isTrigger": true, "_size": [6, 2, 2]},
            {"type": "BasketHolder", "_properties": {"MaxTotalBallCount": )" + std::to_string(maxTotal) +
           R"(, "BasketHolderSlots": [)" + placePaths + R"(]}}],
          "children": [)" + placeObjects + R"(]}]},
      {"name": "Pool", "transform": {"position": [0, -10, 0]},
       "components": [{"type": "BasketHolderBallPool", "_objectTemplate": "Template"}],
       "children": [)" + spareObjects + R"(]},
      {"name": "Template", "active": false, "transform": {"scale": [0.44, 0.44, 0.44]}}]})";
}

// The accessors look objects up afresh on each call, so the loaded scene must contain the rack,
// place or pool that is asked for.
class HolderWorld : public BasketWorld {
protected:
    BasketHolder& Holder() const { return Get<BasketHolder>("Carrier/Rack"); }
    BasketHolderBallPool& Pool() const { return *BasketHolderBallPool::Instance; }
    BasketHolderSlot& Place(int index) const { return Get<BasketHolderSlot>("Carrier/Rack/Place" + std::to_string(index)); }

    // A ball riding the band touches the rack, through the ball's own contact handling.
    void Arrive() {
        GameObject& ball = _world.CreateGameObject("BandBall");
        ball.GetTransform().Position({3, 1.15f, 58});
        StackObject& stackObject = ball.AddComponent<StackObject>();
        // The state has to be set before the contact, since the ball must count as riding the band
        // when it touches. The handler is called directly, so neither a collider on the ball nor a
        // physics step is needed.
        stackObject.StackObjectState(StackObjectState::InBand);
        stackObject.OnTriggerEnter(Get<engine::BoxCollider>("Carrier/Rack"));
    }
    void Arrive(int count) {
        for (int i = 0; i < count; ++i) Arrive();
        RunSeconds(0.7f);  // every arrival flight has landed
    }
    int FilledPlaces() const {
        int filled = 0;
        // Read from what the places hold, not from CurrentBallCount, so the two can be compared:
        // nine arrivals at five places give 5 here and 9 there.
        for (const auto& place : Holder().Properties().BasketHolderSlots) filled += place->IsFilled() ? 1 : 0;
        return filled;
    }
    // Objects made from the template so far.
    int TemplateCopies() const {
        int copies = 0;
        for (const auto& object : _world.Objects())
            if (!object->IsDestroyed() && object->Name() == "Template") ++copies;
        // Copies keep the template's name, so the scene's own Template object was counted with
        // them and is taken off again.
        return copies - 1;
    }
    // What the player does with a fetched ball once its flight to the hand is over.
    void HandBack(GameObject* ball) {
        // A fatal assertion leaves only this helper, not the calling test. AddObject also
        // reparents the ball, which is what empties its place: TakeBall leaves a place's own ball
        // parented there.
        ASSERT_NE(ball, nullptr);
        Pool().AddObject(*ball);
    }
};

// The count may exceed the number of places but not the maximum, 15 by default in HolderScene. The
// filled places stop at the number of places.
struct ArrivalCase {
    int places;
    int arrivals;
    int expectedCount;
    int expectedFilled;
};

class HolderArrivals : public HolderWorld, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(HolderArrivals, CountsEveryArrivalUpToTheMaximumAndFillsPlacesFromTheFirst) {
    const ArrivalCase c = GetParam();
    Load(HolderScene(c.places, 2));
    Arrive(c.arrivals);
    EXPECT_EQ(Holder().CurrentBallCount(), c.expectedCount);
    EXPECT_EQ(FilledPlaces(), c.expectedFilled);
    for (int i = 0; i < c.places; ++i) {
        // Together with the exact total above, this rules out gaps: with 3 arrivals, places 0 to 2
        // each hold one ball, so 3 and 4 must be empty.
        if (i >= c.expectedFilled) continue;
        // One ball per place, landed at the place's origin.
        EXPECT_EQ(Place(i).GetTransform().ChildCount(), 1) << i;
        EXPECT_NEAR((Place(i).ChildObject()->GetTransform().Position() - Place(i).GetTransform().Position()).Magnitude(), 0, 1e-4f) << i;
    }
    // Rack balls beyond the places flew to the first place and went back to the pool.
    for (const auto& idle : Pool().PooledObjects()) EXPECT_FALSE(idle->ActiveSelf());
}

// In order: room to spare, four balls more than places, twenty arrivals of which the cap counts
// 15, and a single place with one surplus ball.
INSTANTIATE_TEST_SUITE_P(Racks, HolderArrivals,
                         ::testing::Values(ArrivalCase{5, 3, 3, 3}, ArrivalCase{5, 9, 9, 5}, ArrivalCase{5, 20, 15, 5},
                                           ArrivalCase{1, 2, 2, 1}));

TEST_F(HolderWorld, CountWritesAreCappedAboveOnly) {
    Load(HolderScene(5, 0, 15));
    struct Write { int value; int stored; };
    // The writes follow one another on the same rack, so a capped value must not stick. Negative
    // values are stored as given, which the end of the phase relies on: a take at 0 leaves the
    // count at -1.
    for (const Write w : {Write{16, 15}, Write{15, 15}, Write{3, 3}, Write{-4, -4}, Write{1000, 15}}) {
        Holder().CurrentBallCount(w.value);
        EXPECT_EQ(Holder().CurrentBallCount(), w.stored) << w.value;
    }
}

TEST_F(HolderWorld, ThreeBallsComeBackFromTheLastFilledPlaceThenThePhaseEnds) {
    Load(HolderScene(5, 2));
    Arrive(3);
    // Noted before the first take, because the places empty as balls are handed back. With a count
    // of 3, place 2 answers first, then 1, then 0.
    const GameObject* expected[] = {Place(2).ChildObject(), Place(1).ChildObject(), Place(0).ChildObject()};
    for (const GameObject* ball : expected) {
        GameObject* taken = Holder().TakeBall();
        EXPECT_EQ(taken, ball);
        HandBack(taken);
    }
    EXPECT_EQ(FilledPlaces(), 0);
    TriggerLog triggers;
    EXPECT_EQ(Holder().TakeBall(), nullptr);
    EXPECT_EQ(Holder().CurrentBallCount(), -1);
    EXPECT_EQ(triggers.Take(), (std::vector<std::string>{"ui_trigger FillBarOut", "anim_trigger Player RunAnimIn"}));
}

TEST_F(HolderWorld, SurplusBallsLeaveFromTheLastPlaceBeforeThePlacesEmpty) {
    Load(HolderScene(5, 2));
    // Nine arrivals at five places leave four surplus balls. Takes at counts 9, 8, 7 and 6 hand
    // out pool balls; from 5 down the places give up their own.
    Arrive(9);
    ASSERT_EQ(Holder().CurrentBallCount(), 9);
    GameObject* lastPlaceBall = Place(4).ChildObject();
    ASSERT_NE(lastPlaceBall, nullptr);
    for (int i = 0; i < 4; ++i) {
        GameObject* taken = Holder().TakeBall();
        ASSERT_NE(taken, nullptr);
        EXPECT_TRUE(taken->ActiveSelf());
        EXPECT_EQ(taken->GetTransform().Parent(), nullptr);
        EXPECT_EQ(taken->GetTransform().Position(), lastPlaceBall->GetTransform().Position());
        EXPECT_EQ(Place(4).ChildObject(), lastPlaceBall);  // the place keeps its own ball
        EXPECT_EQ(lastPlaceBall->GetTransform().LocalScale(), Vector3::Zero());
        EXPECT_EQ(FilledPlaces(), 5);
        // Half a second falls in the middle of the regrow and 1.05 s is past its end, so the next
        // take starts with a full-size ball again.
        RunSeconds(0.5f);
        const float halfway = lastPlaceBall->GetTransform().LocalScale().x;
        EXPECT_GT(halfway, 0);
        EXPECT_LT(halfway, kRackBallScale);
        RunSeconds(0.55f);
        EXPECT_NEAR(lastPlaceBall->GetTransform().LocalScale().x, kRackBallScale, 1e-6f);
        HandBack(taken);
    }
    for (int place = 4; place >= 0; --place) {
        GameObject* taken = Holder().TakeBall();
        // The taken ball is still a child of its place here. HandBack moves it to the pool, and
        // only then is the place empty.
        EXPECT_EQ(taken, Place(place).ChildObject()) << place;
        HandBack(taken);
    }
    EXPECT_EQ(FilledPlaces(), 0);
    EXPECT_EQ(Holder().CurrentBallCount(), 0);
    EXPECT_EQ(Holder().TakeBall(), nullptr);
}

// Places emptied out of turn (a ball taken away by someone else) must not make the rack hand out
// nothing, or a pool ball sitting wherever the pool keeps its template, while the count lasts.
TEST_F(HolderWorld, PlacesEmptiedOutOfTurnStillGiveARealBallFromTheRack) {
    Load(HolderScene(5, 0));
    Arrive(3);
    // Reparenting goes round the holder, so the count stays at 3 while two places are filled.
    Place(2).ChildObject()->GetTransform().SetParent(nullptr, true);  // place 2 empties out of turn
    GameObject* fromPlaceOne = Place(1).ChildObject();
    EXPECT_EQ(Holder().TakeBall(), fromPlaceOne);  // count 2 points at place 2: place 1 answers
    fromPlaceOne->GetTransform().SetParent(nullptr, true);
    Place(0).ChildObject()->GetTransform().SetParent(nullptr, true);

    GameObject* fresh = Holder().TakeBall();  // count 1, every place empty: a pool ball at place 1
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveSelf());
    // Place 1 is at (4, 1, 60), far from the pool at Y -10, so a ball left where the pool keeps it
    // would fail here.
    EXPECT_EQ(fresh->GetTransform().Position(), Place(1).GetTransform().Position());
    EXPECT_NE(Holder().TakeBall(), nullptr);
    EXPECT_EQ(Holder().TakeBall(), nullptr);  // the count is used up
}

TEST_F(HolderWorld, EndOfTheShootingPhaseResumesTheRunAndSlidesTheRackAway) {
    Load(HolderScene(5, 0));
    Frame();  // the HUD finds its animator at its start
    ForwardsMovement& run = *ForwardsMovement::Instance;
    // The run is halted first, so the CanMove check below can pass only if the take itself resumes
    // it.
    run.CanMove(false);
    PlayerViewController::Instance->BasketHolder(&Holder());
    PlayerViewController::Instance->IsBasketStateStarted(true);
    TriggerLog triggers;
    EXPECT_EQ(Holder().TakeBall(), nullptr);  // nothing ever arrived
    EXPECT_TRUE(run.CanMove());
    EXPECT_EQ(triggers.Take(), (std::vector<std::string>{"ui_trigger FillBarOut", "anim_trigger Player RunAnimIn"}));
    engine::Transform& carrier = Object("Carrier").GetTransform();
    // At 3.5 s the carrier is still on its way from X 3 to -20; at 7.1 s it has stopped there.
    RunSeconds(3.5f);
    EXPECT_GT(carrier.Position().x, -20);
    EXPECT_LT(carrier.Position().x, 3);
    RunSeconds(3.6f);
    EXPECT_EQ(carrier.Position(), (Vector3{-20, 0, 60}));  // only X moves
    EXPECT_EQ(Holder().CurrentBallCount(), -1);
}

TEST_F(HolderWorld, PoolStartsWithItsChildrenAndHandsOutTheFirstIdleBall) {
    Load(HolderScene(5, 3));
    ASSERT_EQ(Pool().PooledObjects().size(), 3u);
    EXPECT_EQ(Pool().PooledObjects()[0].Get(), &Object("Pool/Spare0"));
    GameObject* first = Pool().TakeObject();
    EXPECT_EQ(first, _world.Find("Spare0"));
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{0, -10, 0}));  // where it sat, world position kept
    EXPECT_EQ(Pool().PooledObjects().size(), 2u);
    EXPECT_EQ(TemplateCopies(), 0);

    // Moved away first, so the zero local position checked below must come from AddObject.
    first->GetTransform().Position({5, 5, 5});
    Pool().AddObject(*first);
    Pool().AddObject(*first);  // a second return is ignored
    ASSERT_EQ(Pool().PooledObjects().size(), 3u);
    // Balls leave from the front and return at the back, so the order is now Spare1, Spare2,
    // Spare0.
    EXPECT_EQ(Pool().PooledObjects()[2].Get(), first);  // back at the end of the list
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), &Object("Pool").GetTransform());
    EXPECT_EQ(first->GetTransform().LocalPosition(), Vector3::Zero());
}

TEST_F(HolderWorld, EmptyPoolCopiesTheTemplateAndKeepsTheCopyOnceReturned) {
    Load(HolderScene(5, 0));
    GameObject* copy = Pool().TakeObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TemplateCopies(), 1);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_TRUE(Pool().PooledObjects().empty());  // not listed while handed out
    Pool().AddObject(*copy);
    EXPECT_EQ(Pool().PooledObjects().size(), 1u);
    EXPECT_EQ(Pool().TakeObject(), copy);
    EXPECT_EQ(TemplateCopies(), 1);
}

TEST_F(HolderWorld, SecondPoolRemovesItselfAndTheFirstStaysRegistered) {
    Load(HolderScene(5, 1));
    // A second load adds to the same world, so two pools meet. The frame after it lets the removal
    // finish before the lookups.
    Load(R"({"objects": [{"name": "OtherPool", "components": [{"type": "BasketHolderBallPool"}],
             "children": [{"name": "Extra", "active": false}]}]})");
    Frame();
    EXPECT_EQ(BasketHolderBallPool::Instance.Get(), Object("Pool").GetComponent<BasketHolderBallPool>());
    EXPECT_EQ(_world.FindByPath("OtherPool"), nullptr);
    EXPECT_EQ(Pool().PooledObjects().size(), 1u);
}

// Level after level of arrivals and shots: the pool grows while it is short and then never again.
TEST_F(HolderWorld, LongRunStopsCopyingOnceThePoolHasEnoughBalls) {
    Load(HolderScene(5, 2, 15));
    auto playRound = [this] {
        // The last take of a round leaves the count at -1. Without this reset the next twelve
        // arrivals would reach only 11.
        Holder().CurrentBallCount(0);
        Arrive(12);
        for (GameObject* ball = Holder().TakeBall(); ball; ball = Holder().TakeBall()) {
            // Shorter than the regrow, so several surplus takes overlap at the last place.
            RunSeconds(0.1f);
            HandBack(ball);
        }
        RunSeconds(1.1f);  // the last surplus regrow is over
    };
    playRound();
    const int copiesAfterFirstRound = TemplateCopies();
    EXPECT_GT(copiesAfterFirstRound, 0);  // two spares were not enough
    for (int round = 0; round < 5; ++round) playRound();
    EXPECT_EQ(TemplateCopies(), copiesAfterFirstRound);
    // Every rack ball is idle again, listed once.
    std::vector<const GameObject*> seen;
    for (const auto& idle : Pool().PooledObjects()) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), idle.Get()), 0);
        seen.push_back(idle.Get());
    }
    // Two spares plus the copies: no ball was lost in flight or left under a place.
    EXPECT_EQ(static_cast<int>(seen.size()), copiesAfterFirstRound + 2);
}

TEST_F(HolderWorld, RackWithoutPlacesIsReportedAndHandsOutNothing) {
    Load(R"({"objects": [{"name": "Rack", "components": [{"type": "BasketHolder"}]}]})");
    EXPECT_EQ(_log.Take(), (std::vector<test_support::LogLine>{test_support::Error(
                               "BasketHolder on Rack: _properties.BasketHolderSlots is empty; it needs at least one place")}));
    BasketHolder& holder = Get<BasketHolder>("Rack");
    // With no places there is no empty one, so "all filled" holds. A ball added to such a rack is
    // left without a parent.
    EXPECT_TRUE(holder.IsAllSlotFilled());
    EXPECT_EQ(holder.FirstSlot(), nullptr);
    GameObject& ball = _world.CreateGameObject("RackBall");
    holder.AddItemToSlot(ball);
    EXPECT_EQ(ball.GetTransform().Parent(), nullptr);
}

TEST_F(HolderWorld, BandBallAtARackWithoutPlacesIsCountedAndItsRackBallGoesBackToThePool) {
    Load(HolderScene(0, 1));
    _log.Take();  // the empty rack is reported when it wakes (above)
    Arrive(1);
    EXPECT_EQ(Holder().CurrentBallCount(), 1);
    ASSERT_EQ(Pool().PooledObjects().size(), 1u);
    EXPECT_FALSE(Pool().PooledObjects()[0]->ActiveSelf());
}

struct SlideCase {
    const char* name;
    std::vector<int> filledBefore;  // place indices holding a ball
    std::vector<int> childrenAfter;  // per place
};

class HolderSlide : public HolderWorld, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(HolderSlide, MovesBallsIntoTheEmptyPlaceBeforeThemAndNeverPilesThem) {
    const SlideCase& c = GetParam();
    Load(HolderScene(5, 0));
    // The balls are parented directly, with no arrivals, so the slide has to work from what the
    // places hold and not from the count.
    for (int index : c.filledBefore) {
        GameObject& ball = _world.CreateGameObject("RackBall" + std::to_string(index));
        ball.GetTransform().SetParent(&Place(index).GetTransform(), false);
    }
    ASSERT_TRUE(Holder().OnAnimationEvent("SlideAnim"));  // how a scene reaches it
    RunSeconds(0.6f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Place(i).GetTransform().ChildCount(), c.childrenAfter[static_cast<std::size_t>(i)]) << c.name << " place " << i;
        for (engine::Transform* ball : Place(i).GetTransform().Children())
            EXPECT_NEAR(ball->LocalPosition().Magnitude(), 0, 1e-5f) << c.name << " place " << i;
    }
}

// In the first case ball 1 moves to place 0, which frees place 1 for ball 2, all from one event.
// In the second, only the ball in place 3 moves, to place 2.
INSTANTIATE_TEST_SUITE_P(Racks, HolderSlide,
                         ::testing::Values(SlideCase{"first place empty", {1, 2}, {1, 1, 0, 0, 0}},
                                           SlideCase{"gap after two", {0, 1, 3}, {1, 1, 1, 0, 0}},
                                           SlideCase{"no gap", {0, 1, 2}, {1, 1, 1, 0, 0}},
                                           SlideCase{"first only", {0, 2}, {1, 1, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<SlideCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "no gap" becomes no_gap. Names must also be unique within
                             // the suite.
                             std::string name = info.param.name;
                             for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                             return name;
                         });

}  // namespace
