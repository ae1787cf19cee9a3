#include "game/levels/level_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kBallStep = 1.1f;  // balls in a line touch, as in the column
constexpr float kPi = 3.14159265f;
constexpr float kOpenStretch = 4;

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
          _random(0x5EEDull * 1000003ull + static_cast<std::uint64_t>(shape.level) * 0x100000001B3ull) {}

    LevelPlan Plan() {
        float z = _shape.runStart;
        _nextHazardZ = _shape.runStart;
        while (true) {
            const bool quiet = z < _shape.runStart + kQuietStart;
            const bool hazard = z >= _nextHazardZ && _random.Value() < HazardChance(quiet);
            if (!hazard && AheadOfBallSchedule(z)) {
                z += kOpenStretch;  // open road, so the balls spread over the whole run
                if (z > _shape.runEnd) break;
                continue;
            }
            const PieceKind kind = hazard ? PickHazard(quiet, z) : PickBalls();
            const float length = Length(kind);
            if (z + length > _shape.runEnd) break;
            Lay(kind, z, quiet);
            _plan.pieces.push_back(kind);
            _last = kind;
            z += length;
        }
        return std::move(_plan);
    }

private:
    float L() const { return _shape.laneX; }
    float Edge() const { return _shape.roadHalfWidth; }
    static bool IsHazard(PieceKind kind) { return kind >= PieceKind::SideBlock; }

    float HazardChance(bool quiet) const {
        // The first level teaches steering with few blocks, and none before its first stretch.
        const float chance = 0.55f + 0.4f * _d;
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

    PieceKind PickBalls() {
        const int n = _shape.level;
        const std::array<Weighted, 4> choices{{
            {PieceKind::Line, 3},
            {PieceKind::Diagonal, 2.5f},
            {PieceKind::Arc, n >= 3 ? 2.0f : 0.0f},
            {PieceKind::Zigzag, n >= 9 ? 1.2f + 1.5f * _d : 0.0f},
        }};
        return Pick(choices.data(), choices.data() + choices.size());
    }

    PieceKind PickHazard(bool quiet, float z) {
        if (quiet) return PieceKind::SideBlock;
        const int n = _shape.level;
        const bool far = z >= _lastHazardZ + kSwitchSpacing;  // room for a hazard open on either side
        const std::array<Weighted, 6> choices{{
            {PieceKind::SideBlock, 3},
            {PieceKind::Gate, n >= 3 ? 2.5f : 0.0f},
            // Oil costs balls whatever the steering: not before the column has had the chance to grow.
            {PieceKind::Oil, n >= 2 && _plan.balls.size() >= 8 ? 1.2f + _d : 0.0f},
            {PieceKind::Slalom, n >= 10 ? 1.8f : 0.0f},
            {PieceKind::Swinger, n >= 16 && far ? 1.8f : 0.0f},
            {PieceKind::Wall, n >= 22 && far ? 1.8f : 0.0f},
        }};
        return Pick(choices.data(), choices.data() + choices.size());
    }

    // A level holds a few more balls than the column carries, fewer as it gets harder: the balls a
    // careless player loses at the blocks are not made up further on.
    float BallBudget() const { return _shape.level <= 2 ? 40 : 22 - 4 * _d; }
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
        const float side = _random.Side();
        switch (kind) {
            case PieceKind::Line: {
                // A line in a lane, most often off the middle: a player who moves gets it.
                // The first levels also put lines in the middle, where a column that is not steered runs.
                Line(_shape.level <= 2 && _random.Value() < 0.5f ? 0 : side * L(), z, 3);
                break;
            }
            case PieceKind::Diagonal: {
                const int count = 4;
                const float from = side * L(), to = -side * L();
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
                const float inner = quiet || _shape.level <= 2 ? 1.3f : -0.7f;
                Block(at * inner, at * Edge(), z);
                RewardLine(-at * L(), z + 2, 2);
                HazardAt(z, -at);
                break;
            }
            case PieceKind::Gate: {
                // A narrow gap in a side lane with a rich line behind it; the other side is open and
                // empty: the safe way gives nothing.
                const float at = BlockSide(z);
                const float width = 2.7f - 1.0f * _d;
                Block(at * (L() + width / 2), at * Edge(), z);
                if (L() - width / 2 > 0.9f) Block(at * 0.9f, at * (L() - width / 2), z);
                RewardLine(at * L(), z + 1.5f, 4 + static_cast<int>(std::lround(2 * _d)));
                HazardAt(z, -at);
                break;
            }
            case PieceKind::Slalom: {
                // Open on one side, then on the other, as far apart as the column is long.
                const float open = -BlockSide(z);
                Block(-open * Edge(), open * 0.7f, z);
                RewardLine(open * L(), z + 2, 2);
                Block(open * Edge(), -open * 0.7f, z + kSwitchSpacing);
                RewardLine(-open * L(), z + kSwitchSpacing + 2, 2);
                HazardAt(z + kSwitchSpacing, open);
                break;
            }
            case PieceKind::Oil: {
                const float width = _random.Range(3.5f, 2 * Edge() - 1);
                _plan.oils.push_back({z + 1, width, 0.2f + 0.25f * _d});
                // The runner cannot steer round it, so the way the column goes does not change.
                HazardAt(z + 1, _freeSide, kAfterOil);
                break;
            }
            case PieceKind::Swinger: {
                // Slides across the middle; the line behind it asks for the moment it is away. Which
                // side is open changes with time, so it stands a column's length from other hazards.
                const float swing = 1.6f + 1.2f * _d;
                Block(-1.2f, 1.2f, z, swing);
                RewardLine(0, z + 2.5f, 3);
                HazardAt(z, 0, kSwitchSpacing);
                break;
            }
            case PieceKind::Wall: {
                // Across the whole road but two gaps in the side lanes; balls wait behind one.
                const float width = 2.6f - 0.8f * _d;
                const float rich = _freeSide != 0 ? _freeSide : side;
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
    float BlockSide(float z) {
        const float side = _random.Side();
        if (_freeSide != 0 && z < _lastHazardZ + kSwitchSpacing) return -_freeSide;
        return side;
    }
    // `open`: the side the hazard leaves free, 0 for either or for one that changes.
    void HazardAt(float z, float open, float after = kHazardSpacing) {
        _nextHazardZ = std::max(_nextHazardZ, z + after);
        _lastHazardZ = z;
        _freeSide = open;
    }

    LevelShape _shape;
    float _d;
    LayoutRandom _random;
    LevelPlan _plan;
    float _nextHazardZ = 0;
    float _lastHazardZ = -1000;
    float _freeSide = 0;
    PieceKind _last = PieceKind::Wall;
};

}  // namespace

LevelPlan PlanLevel(const LevelShape& shape) { return Planner(shape).Plan(); }
