#include "game/levels/level_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kBallStep = 1.1f;  // balls in a line touch, as in the column
constexpr float kPi = 3.14159265f;
constexpr float kOpenStretch = 4;
constexpr float kSideChange = 0.6f;  // the share of hazards that open the other side
constexpr float kCrossOver = 0.8f;   // the share of free ball pieces across from the last balls

// splitmix64: small, and the same numbers on every platform and compiler.
class LayoutRandom {
public:
    explicit LayoutRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..1
    float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    int Range(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<std::uint64_t>(b - a)); }
    float Side() { return (Next() & 1) ? 1.0f : -1.0f; }

private:
    std::uint64_t _state;
};

struct Weighted {
    PieceKind kind;
    float weight;
};

class Planner {
public:
    explicit Planner(const LevelShape& shape)
        : _shape(shape), _d(std::clamp(shape.difficulty, 0.0f, 1.0f)),
          _random(shape.seed != 0 ? shape.seed
                                  : 0x5EEDull * 1000003ull + static_cast<std::uint64_t>(shape.level) * 0x100000001B3ull) {}

    LevelPlan Plan() {
        float z = _shape.runStart;
        _nextHazardZ = _shape.runStart;
        while (true) {
            const bool quiet = z < _shape.runStart + kQuietStart;
            const bool hazard = z >= _nextHazardZ && _random.Value() < HazardChance(quiet);
            if (!hazard && AheadOfBallSchedule(z)) {
                z += kOpenStretch;  // open road, so the balls spread over the whole run
                if (z > PiecesEnd()) break;
                continue;
            }
            const PieceKind kind = hazard ? PickHazard(quiet) : PickBalls(z);
            const float length = Length(kind);
            if (z + length > PiecesEnd()) break;
            // Laid once to see where its first ball lies; again further on when the column could not
            // get there from the last ball in time.
            const Undo undo = Mark();
            _switchGap = 0;
            Lay(kind, z, quiet);
            if (const float gap = std::max(GapBefore(undo), _switchGap); gap > 0) {
                Restore(undo);
                z += gap;
                if (z + length > PiecesEnd()) break;
                Lay(kind, z, quiet);
            }
            _plan.pieces.push_back(kind);
            _last = kind;
            z += length;
        }
        // The run ends on a ball in the middle, so there is something to steer for up to the machine
        // and the column meets the machine's mouth where it takes balls in.
        Ball(0, _shape.runEnd);
        return std::move(_plan);
    }

private:
    struct Undo {
        std::size_t balls, blocks, oils;
        LayoutRandom random;
        float nextHazardZ, lastHazardZ, freeSide;
        std::size_t ballsAtLastHazard;
    };
    Undo Mark() const {
        return {_plan.balls.size(), _plan.blocks.size(), _plan.oils.size(), _random, _nextHazardZ, _lastHazardZ, _freeSide,
                _ballsAtLastHazard};
    }
    void Restore(const Undo& undo) {
        _plan.balls.resize(undo.balls);
        _plan.blocks.resize(undo.blocks);
        _plan.oils.resize(undo.oils);
        _random = undo.random;
        _nextHazardZ = undo.nextHazardZ;
        _lastHazardZ = undo.lastHazardZ;
        _freeSide = undo.freeSide;
        _ballsAtLastHazard = undo.ballsAtLastHazard;
    }
    // Open road needed before the piece laid since `undo`, so that a column can steer from the ball
    // before it to the piece's first ball: a unit across for every unit along the road, a player's
    // comfortable pace.
    float GapBefore(const Undo& undo) const {
        if (undo.balls == 0 || _plan.balls.size() == undo.balls) return 0;
        const PlannedBall& before = _plan.balls[undo.balls - 1];
        const PlannedBall& first = _plan.balls[undo.balls];
        return std::max(0.0f, std::abs(first.x - before.x) - (first.z - before.z) + 1);
    }

    float L() const { return _shape.laneX; }
    float Edge() const { return _shape.roadHalfWidth; }
    static bool IsHazard(PieceKind kind) { return kind >= PieceKind::SideBlock; }

    float HazardChance(bool quiet) const {
        // The first level teaches steering with few blocks, and none before its first stretch.
        const float chance = _shape.level == 1 ? 0.3f : 0.55f + 0.4f * _d;
        return quiet ? chance * 0.5f : chance;
    }

    PieceKind Pick(const Weighted* begin, const Weighted* end) {
        float total = 0;
        for (const Weighted* w = begin; w != end; ++w) total += w->kind == _last ? 0 : w->weight;
        float roll = _random.Value() * total;
        for (const Weighted* w = begin; w != end; ++w) {
            if (w->kind == _last || w->weight <= 0) continue;
            if ((roll -= w->weight) <= 0) return w->kind;
        }
        for (const Weighted* w = end; w != begin;)
            if ((--w)->weight > 0 && w->kind != _last) return w->kind;
        return PieceKind::Line;
    }

    // Within a column's length of a hazard, the balls lie on the side it left open.
    bool NearHazard(float z) const { return _freeSide != 0 && z < _lastHazardZ + kSwitchSpacing; }

    PieceKind PickBalls(float z) {
        const int n = _shape.level;
        if (NearHazard(z)) return n >= 3 && _random.Value() < 0.5f ? PieceKind::Arc : PieceKind::Line;
        const std::array<Weighted, 4> choices{{
            {PieceKind::Line, 3},
            {PieceKind::Diagonal, 2.5f},
            {PieceKind::Arc, n >= 3 ? 2.0f : 0.0f},
            {PieceKind::Zigzag, n >= 9 ? 1.2f + 1.5f * _d : 0.0f},
        }};
        return Pick(choices.data(), choices.data() + choices.size());
    }

    PieceKind PickHazard(bool quiet) {
        if (quiet) return PieceKind::SideBlock;
        const int n = _shape.level;
        const std::array<Weighted, 6> choices{{
            {PieceKind::SideBlock, 3},
            {PieceKind::Gate, n >= 3 ? 2.5f : 0.0f},
            // Every patch costs the same few balls, so few of them: they do not tell players apart.
            // The runner walks into it whatever the steering: it comes only after balls enough to pay
            // for it, most levels have one, few have more.
            {PieceKind::Oil, n >= 2 && _plan.balls.size() >= 8 && _plan.balls.size() >= _ballsAtLastHazard + 3 &&
                                     static_cast<int>(_plan.oils.size()) < 1 + n / 12
                                 ? (_plan.oils.empty() ? 40.0f : 2.0f + 0.6f * _d)
                                 : 0.0f},
            {PieceKind::Slalom, n >= 10 ? 1.8f : 0.0f},
            {PieceKind::Swinger, n >= 16 ? 1.8f : 0.0f},
            {PieceKind::Wall, n >= 22 ? 1.8f : 0.0f},
        }};
        return Pick(choices.data(), choices.data() + choices.size());
    }

    // A level holds a few more balls than the column carries, fewer as it gets harder: the balls a
    // careless player loses at the blocks are not made up further on.
    float BallBudget() const { return _shape.level <= 2 ? 28 : 18 - 2 * _d; }
    bool AheadOfBallSchedule(float z) const {
        const float share = (z - _shape.runStart) / std::max(1.0f, _shape.runEnd - _shape.runStart);
        return static_cast<float>(_plan.balls.size()) > BallBudget() * share + 2;
    }

    float ZigzagStep() const { return 3.4f + 1.4f * (1 - _d); }

    float Length(PieceKind kind) const {
        switch (kind) {
            case PieceKind::Line: return 3 * kBallStep + 3;
            case PieceKind::Diagonal: return 9;
            case PieceKind::Arc: return 13;
            case PieceKind::Zigzag: return 4 * ZigzagStep() + 2;
            case PieceKind::SideBlock: return 10;
            case PieceKind::Gate: return 11;
            case PieceKind::Slalom: return kSwitchSpacing + 12;
            case PieceKind::Oil: return 6;
            case PieceKind::Swinger: return 11;
            case PieceKind::Wall: return 11;
        }
        return 10;
    }

    void Ball(float x, float z) { _plan.balls.push_back({std::clamp(x, -L(), L()), z}); }
    void Line(float x, float z, int count) {
        for (int k = 0; k < count; ++k) Ball(x, z + k * kBallStep);
    }
    // A hazard's own balls, unless the level already has its share this far: then the hazard stands
    // alone.
    void RewardLine(float x, float z, int count) {
        if (!AheadOfBallSchedule(z)) Line(x, z, count);
    }
    void Block(float a, float b, float z, float swing = 0) {
        _plan.blocks.push_back({std::min(a, b), std::max(a, b), z, swing});
    }

    void Lay(PieceKind kind, float z, bool quiet) {
        // The first level teaches one move: its balls lie in the middle and on the right, its blocks
        // on the left.
        // Free to choose, balls most often lie across from the last ones: reaching them asks for a move.
        float drawn = _random.Side();
        if (const float last = LastBallSide(); last != 0 && !IsHazard(kind) && _random.Value() < kCrossOver) drawn = -last;
        const float side = _shape.level == 1 ? 1.0f : !IsHazard(kind) && NearHazard(z) ? _freeSide : drawn;
        switch (kind) {
            case PieceKind::Line: {
                // A line in a lane, most often off the middle: a player who moves gets it.
                // The first level lays rows across the road, so a column anywhere meets balls; the
                // second puts lines in the middle too, where a column that is not steered runs.
                if (_shape.level == 1) {
                    for (int row = 0; row < 2; ++row)
                        for (float x : {-1.9f, 0.0f, 1.9f}) Ball(x, z + row * 2.5f);
                } else {
                    Line(_shape.level == 2 && _random.Value() < 0.5f ? 0 : side * L(), z, 3);
                }
                break;
            }
            case PieceKind::Diagonal: {
                const int count = 4;
                const float from = side * L(), to = _shape.level == 1 ? 0 : -side * L();
                for (int k = 0; k < count; ++k) Ball(from + (to - from) * k / (count - 1), z + k * 7.0f / (count - 1));
                break;
            }
            case PieceKind::Arc: {
                // Out from the middle to one side and back: following it asks for two moves.
                const int count = 5;
                for (int k = 0; k < count; ++k)
                    Ball(side * L() * std::sin(kPi * (k + 1) / (count + 1)), z + k * 10.0f / (count - 1));
                break;
            }
            case PieceKind::Zigzag: {
                const float step = ZigzagStep();
                for (int k = 0; k < 4; ++k) Ball((k % 2 == 0 ? side : -side) * L(), z + k * step);
                break;
            }
            case PieceKind::SideBlock: {
                // Early on a block leaves the middle free; later one reaches over it, so the column
                // must move to the open side, where the balls are.
                const float at = BlockSide(z);
                // The first level's blocks only line the road's edge, out of the column's reach: it
                // shows them before they cost anything.
                const float inner = _shape.level == 1 ? L() + 0.7f : quiet ? 1.3f : _shape.level <= 2 ? -0.7f : -1.2f;
                Block(at * inner, at * Edge(), z);
                RewardLine(-at * L(), z + 2, 2);
                HazardAt(z, -at);
                break;
            }
            case PieceKind::Gate: {
                // A narrow gap in a side lane with a rich line behind it; the other side is open and
                // empty: the safe way gives nothing.
                const float at = BlockSide(z);
                const float width = 3.2f - 1.0f * _d;
                Block(at * (L() + width / 2), at * Edge(), z);
                if (L() - width / 2 > 0.9f) Block(at * 0.9f, at * (L() - width / 2), z);
                RewardLine(at * L(), z + 1.5f, 4 + static_cast<int>(std::lround(2 * _d)));
                HazardAt(z, -at);
                break;
            }
            case PieceKind::Slalom: {
                // Open on one side, then on the other, as far apart as the column is long.
                const float open = -BlockSide(z);
                Block(-open * Edge(), open * 1.2f, z);
                RewardLine(open * L(), z + 2, 2);
                Block(open * Edge(), -open * 1.2f, z + kSwitchSpacing);
                RewardLine(-open * L(), z + kSwitchSpacing + 2, 2);
                HazardAt(z + kSwitchSpacing, -open);
                break;
            }
            case PieceKind::Oil: {
                const float width = _random.Range(3.5f, 2 * Edge() - 1);
                _plan.oils.push_back({z + 1, width, 0.2f + 0.1f * _d});
                // The runner cannot steer round it, so the way the column goes does not change.
                HazardAt(z + 1, _freeSide, kAfterOil);
                break;
            }
            case PieceKind::Swinger: {
                // Slides to and fro in a side lane, never into the runner's: the line behind it asks for
                // the moment it is away, the other side is open.
                const float at = BlockSide(z);
                const float swing = 1.2f + 0.4f * _d, centre = at * (L() + 0.1f);
                Block(centre - 1, centre + 1, z, swing);
                RewardLine(at * L(), z + 2.5f, 3);
                HazardAt(z, -at);
                break;
            }
            case PieceKind::Wall: {
                // Across the whole road but two gaps in the side lanes; balls wait behind one.
                const float width = 3.0f - 0.8f * _d;
                _switchGap = std::max(0.0f, _lastHazardZ + kSwitchSpacing - z);
                const float recent = RecentBallSide(z);
                const float rich = _freeSide != 0 ? _freeSide : recent != 0 ? recent : side;
                Block(-Edge(), -L() - width / 2, z);
                Block(-L() + width / 2, L() - width / 2, z);
                Block(L() + width / 2, Edge(), z);
                RewardLine(rich * L(), z + 1.5f, 4);
                HazardAt(z, 0, kSwitchSpacing);
                break;
            }
        }
    }

    // The side a block goes on: within a column's length of the last hazard it leaves open the side
    // that one left open, since a column cannot be on both sides at once.
    // Balls just before it pick the open side the same way: a column that took them stays there. Now
    // and then the open side changes all the same, and the block moves on by a column's length, so the
    // column has the time to cross.
    float BlockSide(float z) {
        _switchGap = 0;
        if (_shape.level == 1) return -1.0f;
        const float drawn = _random.Side();
        const bool change = _random.Value() < kSideChange;
        float keep = NearHazard(z) ? -_freeSide : 0;
        if (keep == 0) keep = -RecentBallSide(z);
        if (keep == 0) return drawn;
        if (!change) return keep;
        const float since = std::max(_lastHazardZ, _plan.balls.empty() ? -1000.0f : _plan.balls.back().z);
        _switchGap = std::max(0.0f, since + kSwitchSpacing - z);
        return -keep;
    }
    // Where pieces end: a column's length before the closing line, so it has the time to come to it.
    float PiecesEnd() const { return _shape.runEnd - kSwitchSpacing; }
    float LastBallSide() const {
        if (_plan.balls.empty() || std::abs(_plan.balls.back().x) < 1) return 0;
        return _plan.balls.back().x > 0 ? 1.0f : -1.0f;
    }
    // The side of the last ball, when it lies within a column's length before `z` and off the middle.
    float RecentBallSide(float z) const {
        if (_plan.balls.empty()) return 0;
        const PlannedBall& last = _plan.balls.back();
        if (z - last.z > kSwitchSpacing || std::abs(last.x) < 1) return 0;
        return last.x > 0 ? 1.0f : -1.0f;
    }
    // `open`: the side the hazard leaves free, 0 for either or for one that changes.
    // Hazards come closer together as the difficulty rises.
    float Spacing() const { return kHazardSpacing + 4 * (1 - _d); }
    void HazardAt(float z, float open, float after = 0) {
        if (after == 0) after = Spacing();
        _nextHazardZ = std::max(_nextHazardZ, z + after);
        _lastHazardZ = z;
        _freeSide = open;
        _ballsAtLastHazard = _plan.balls.size();
    }

    LevelShape _shape;
    float _d;
    LayoutRandom _random;
    LevelPlan _plan;
    float _nextHazardZ = 0;
    float _lastHazardZ = -1000;
    float _freeSide = 0;
    std::size_t _ballsAtLastHazard = 0;
    float _switchGap = 0;  // set by BlockSide: how much further the hazard must go to change sides
    PieceKind _last = PieceKind::Wall;
};

}  // namespace

LevelPlan PlanLevel(const LevelShape& shape) { return Planner(shape).Plan(); }
