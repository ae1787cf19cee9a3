// The level planner over the fifty shipped levels, with the shapes the shipped scene gives them:
// every layout is its own and the same every time, and each keeps the promises a player relies on.
#include "game/levels/level_plan.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int kLevels = 50;
constexpr float kLane = 3, kRoadHalf = 6.5f, kBallRadius = 0.5f;

// The shapes the shipped scene gives its fifty levels: each level's LevelGenerator component, as
// written by tools/make_game_scene.py (the daily level's layouts are no numbered level).
const std::vector<LevelShape>& ShippedShapes() {
    static const std::vector<LevelShape> shapes = [] {
        std::ifstream in(HOOPSTACK_SOURCE_DIR "/content/scenes/game.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        std::vector<LevelShape> found;
        for (const nlohmann::json& root : scene.at("objects")) {
            if (root.at("name") != "Levels") continue;
            for (const nlohmann::json& level : root.at("children"))
                for (const nlohmann::json& c : level.at("components"))
                    if (c.at("type") == "LevelGenerator" && !c.value("_daily", false))
                        found.push_back({.level = c.at("_level"), .difficulty = c.at("_difficulty"), .runStart = c.at("_runStart"),
                                         .runEnd = c.at("_runEnd"), .laneX = c.at("_laneX"), .roadHalfWidth = c.at("_roadHalfWidth")});
        }
        return found;
    }();
    return shapes;
}

LevelShape ShapeOf(int level) {
    const std::vector<LevelShape>& shapes = ShippedShapes();
    EXPECT_EQ(shapes.size(), static_cast<std::size_t>(kLevels));
    if (level < 1 || level > static_cast<int>(shapes.size())) return {};
    EXPECT_EQ(shapes[static_cast<std::size_t>(level - 1)].level, level);
    EXPECT_EQ(shapes[static_cast<std::size_t>(level - 1)].laneX, kLane);
    EXPECT_EQ(shapes[static_cast<std::size_t>(level - 1)].roadHalfWidth, kRoadHalf);
    return shapes[static_cast<std::size_t>(level - 1)];
}

std::string Signature(const LevelPlan& plan) {
    std::string s;
    for (const PlannedBall& b : plan.balls) s += "b" + std::to_string(std::lround(b.x * 10)) + "," + std::to_string(std::lround(b.z * 10));
    for (const PlannedBlock& b : plan.blocks)
        s += "k" + std::to_string(std::lround(b.minX * 10)) + "," + std::to_string(std::lround(b.maxX * 10)) + "," +
             std::to_string(std::lround(b.z * 10));
    for (const PlannedOil& o : plan.oils) s += "o" + std::to_string(std::lround(o.z * 10));
    return s;
}

// The lead slot's positions (in steps of 0.05 across the lanes) at which a ball of the column clears
// every block standing at `z`, a sliding one over the whole of its slide.
std::vector<float> FreeLeadPositions(const LevelPlan& plan, float z) {
    std::vector<float> free;
    for (float x = -kLane; x <= kLane + 1e-3f; x += 0.05f) {
        bool clear = true;
        for (const PlannedBlock& b : plan.blocks)
            if (std::abs(b.z - z) < 0.01f && x + kBallRadius > b.minX - b.swing && x - kBallRadius < b.maxX + b.swing) clear = false;
        if (clear) free.push_back(x);
    }
    return free;
}

// Where hazards stand along the road: each row of blocks once, each oil patch.
struct Row {
    float z;
    bool oil;
};
std::vector<Row> HazardRows(const LevelPlan& plan) {
    std::vector<Row> rows;
    for (const PlannedBlock& b : plan.blocks)
        if (std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return std::abs(r.z - b.z) < 0.01f; }))
            rows.push_back({b.z, false});
    for (const PlannedOil& o : plan.oils) rows.push_back({o.z, true});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.z < b.z; });
    return rows;
}

TEST(LevelPlan, EachOfTheFiftyLevelsHasItsOwnLayoutAndTheSameOneEveryTime) {
    std::set<std::string> seen;
    for (int level = 1; level <= kLevels; ++level) {
        const std::string signature = Signature(PlanLevel(ShapeOf(level)));
        EXPECT_EQ(signature, Signature(PlanLevel(ShapeOf(level)))) << "level " << level;
        EXPECT_TRUE(seen.insert(signature).second) << "level " << level << " repeats an earlier layout";
    }
    // The level's number alone decides: the same road and difficulty give another layout elsewhere.
    LevelShape other = ShapeOf(40);
    other.level = 41;
    EXPECT_NE(Signature(PlanLevel(ShapeOf(40))), Signature(PlanLevel(other)));
}

TEST(LevelPlan, EverythingLiesOnTheRunWithinReachAndEveryLevelHasBallsAndHazards) {
    for (int level = 1; level <= kLevels; ++level) {
        const LevelShape shape = ShapeOf(level);
        const LevelPlan plan = PlanLevel(shape);
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(plan.balls.size(), 12u);
        EXPECT_LE(plan.balls.size(), 40u) << "more balls than a level can use";
        EXPECT_FALSE(plan.blocks.empty());
        for (const PlannedBall& b : plan.balls) {
            EXPECT_LE(std::abs(b.x), kLane) << "a ball the column cannot reach";
            EXPECT_GE(b.z, shape.runStart);
            EXPECT_LE(b.z, shape.runEnd);
        }
        for (const PlannedBlock& b : plan.blocks) {
            EXPECT_LT(b.minX, b.maxX);
            EXPECT_GE(b.minX - b.swing, -kRoadHalf - 1e-3f);
            EXPECT_LE(b.maxX + b.swing, kRoadHalf + 1e-3f);
            EXPECT_LE(b.z, shape.runEnd);
        }
        for (const PlannedOil& o : plan.oils) EXPECT_GT(o.width / 2, 1.0f) << "oil the runner could miss";
    }
}

TEST(LevelPlan, NoBlockStandsInTheMiddleWhileTheFirstHintShows) {
    for (int level = 1; level <= kLevels; ++level)
        for (const PlannedBlock& b : PlanLevel(ShapeOf(level)).blocks)
            if (b.z < ShapeOf(level).runStart + kQuietStart) {
                EXPECT_TRUE(b.maxX < -kBallRadius || b.minX > kBallRadius)
                    << "level " << level << ": a block across the middle at z " << b.z;
            }
}

// A fall or a hit is over before the next hazard; within a column's length the next one leaves open a
// lane the last one left open, since the column cannot be on both sides at once; every row of blocks
// leaves a way round.
TEST(LevelPlan, HazardsLeaveAWayRoundAndRoomBetweenThem) {
    for (int level = 1; level <= kLevels; ++level) {
        const LevelPlan plan = PlanLevel(ShapeOf(level));
        const std::vector<Row> rows = HazardRows(plan);
        SCOPED_TRACE("level " + std::to_string(level));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].oil) {
                EXPECT_FALSE(FreeLeadPositions(plan, rows[i].z).empty()) << "no way past the blocks at z " << rows[i].z;
            }
            if (i == 0) continue;
            const Row& before = rows[i - 1];
            const float gap = rows[i].z - before.z;
            EXPECT_GE(gap, before.oil ? kAfterOil - 1.01f : kHazardSpacing - 0.01f) << "hazards at z " << before.z << " and " << rows[i].z;
            if (before.oil || rows[i].oil || gap >= kSwitchSpacing - 0.01f) continue;
            const std::vector<float> a = FreeLeadPositions(plan, before.z), b = FreeLeadPositions(plan, rows[i].z);
            const bool shared = std::any_of(a.begin(), a.end(), [&](float x) {
                return std::any_of(b.begin(), b.end(), [&](float y) { return std::abs(x - y) < 0.01f; });
            });
            EXPECT_TRUE(shared) << "blocks at z " << before.z << " and " << rows[i].z << " leave no lane open through both";
        }
    }
}

TEST(LevelPlan, LaterLevelsBringArrangementsTheFirstOnesDoNotHave) {
    std::set<PieceKind> early, late;
    for (int level = 1; level <= 6; ++level)
        for (PieceKind kind : PlanLevel(ShapeOf(level)).pieces) early.insert(kind);
    for (int level = 21; level <= kLevels; ++level)
        for (PieceKind kind : PlanLevel(ShapeOf(level)).pieces) late.insert(kind);
    for (PieceKind kind : {PieceKind::Zigzag, PieceKind::Slalom, PieceKind::Swinger, PieceKind::Wall}) {
        EXPECT_EQ(early.count(kind), 0u) << static_cast<int>(kind);
        EXPECT_EQ(late.count(kind), 1u) << static_cast<int>(kind);
    }
    // Harder levels offer fewer balls on the same road and narrower ways past their blocks, on
    // average: the band past twenty against levels 7 to 10.
    struct Offer {
        double balls = 0, narrowest = 0;
    };
    auto offer = [](int from, int to) {
        Offer o;
        for (int level = from; level <= to; ++level) {
            const LevelPlan plan = PlanLevel(ShapeOf(level));
            o.balls += static_cast<double>(plan.balls.size());
            double width = 0;
            int rows = 0;
            for (const Row& row : HazardRows(plan))
                if (!row.oil) {
                    width += 0.05 * static_cast<double>(FreeLeadPositions(plan, row.z).size());
                    ++rows;
                }
            o.narrowest += rows ? width / rows : 2 * kLane;
        }
        o.balls /= to - from + 1;
        o.narrowest /= to - from + 1;
        return o;
    };
    const Offer band = offer(21, kLevels), first = offer(7, 10);
    EXPECT_LT(band.balls, first.balls);
    EXPECT_LT(band.narrowest, first.narrowest);
}

}  // namespace
