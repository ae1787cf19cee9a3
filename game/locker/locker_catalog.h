// The locker's looks and their prices, read from a content file (content/locker.json):
//
//   {"balls":   [{"id": 100, "name": "Classic", "price": 0, "pattern": "Seams",
//                 "base": [0.95, 0.45, 0.1], "lines": [0.08, 0.04, 0.02], "accent": [1, 1, 1]}, ...],
//    "runners": [{"id": 200, "name": "Blue", "price": 0, "shirt": [...], "shorts": [...],
//                 "hair": [...], "number": 7}, ...]}
//
// A ball's "lines" are its seams (pattern "Seams"); halves ("Halves") are split by the basketball's dark
// line whatever it says. The first look of each list is the one worn before anything is bought and costs 0; every other look
// costs at least 1; a list holds one to kMostLooksPerList looks. Ids are the purchases record's item ids, so they are unique over both lists and
// above 0. A file that breaks a rule is refused whole, with an error naming the file and the field
// ("locker.json: balls[3].price: ..."), so a slip in the prices never reaches a player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/art/looks.h"

enum class LookKind { Ball, Runner };

struct LockerItem {
    std::int32_t id = 0;
    std::string name;
    std::int32_t price = 0;
    LookKind kind = LookKind::Ball;
    BallLook ball;      // a ball look's
    RunnerLook runner;  // a runner look's
};

// The dearest a look may be: more coins than years of play pay is a slip of the pen.
inline constexpr std::int32_t kMostLookPrice = 1'000'000;
// A tab of the locker has this many tiles.
inline constexpr std::size_t kMostLooksPerList = 9;
// A tile's label has room for this many characters.
inline constexpr std::size_t kMostLookNameChars = 14;

struct LockerCatalog {
    std::vector<LockerItem> balls;
    std::vector<LockerItem> runners;

    const std::vector<LockerItem>& Of(LookKind kind) const { return kind == LookKind::Ball ? balls : runners; }
    // The look worn before anything is bought: the first of its list.
    const LockerItem& Default(LookKind kind) const { return Of(kind).front(); }
    // Null for an id the catalog does not hold.
    const LockerItem* Find(std::int32_t id) const;
};

struct LockerCatalogLoad {
    std::optional<LockerCatalog> catalog;
    std::string error;  // set when catalog is empty
};

// `fileName` starts every error message.
LockerCatalogLoad ParseLockerCatalog(std::string_view text, std::string_view fileName);
// `name` is taken inside the content folder (engine::ContentDir).
LockerCatalogLoad LoadLockerCatalog(const std::string& name);
