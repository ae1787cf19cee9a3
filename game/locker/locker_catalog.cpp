/*
 * Turns the text of a locker file into a LockerCatalog, or into one error message and no catalog.
 * LoadLockerCatalog checks the name, reads the file under a size cap and passes the text to
 * ParseLockerCatalog, which parses the JSON and hands its root to a CatalogParser. The parser goes
 * down from root to list to look to field, and a step that fails returns false at once, so the
 * message names the first broken rule. The path, the error and the ids seen so far are shared by
 * the steps, so one parser serves one document.
 */
#include "game/locker/locker_catalog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/fields.h"
#include "engine/core/json_text.h"
#include "engine/core/quote.h"
#include "engine/core/text_file.h"
#include "engine/core/utf8.h"

namespace {

using Json = nlohmann::json;

// Ours is a few KiB.
constexpr std::size_t kMaxCatalogBytes = 256 * engine::kKiB;

// Names are matched exactly, case included. Each pattern needs its row here: a shorter list would
// still compile and leave a null name at the end, which the std::string built in PatternNames
// cannot take.
constexpr std::array<std::pair<const char*, BallPattern>, kBallPatternCount> kPatterns{{
    {"Seams", BallPattern::Seams}, {"Plain", BallPattern::Plain}, {"Halves", BallPattern::Halves}}};

std::string PatternNames() {
    std::string names;
    for (const auto& [name, pattern] : kPatterns) names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return names;
}

// Walks the document keeping the field path for messages; the first error wins.
class CatalogParser {
public:
    explicit CatalogParser(std::string_view fileName) : _fileName(fileName) {}

    LockerCatalogLoad Parse(const Json& root) {
        LockerCatalog catalog;
        if (ParseRoot(root, catalog)) return {std::move(catalog), {}};
        return {std::nullopt, std::move(_error)};
    }

private:
    // Adds one part to the path for as long as it lives. Fail reads the path when it is called, so
    // the Scope must still be alive then; the destructor takes the part off on every way out.
    struct Scope {
        CatalogParser& parser;
        Scope(CatalogParser& p, std::string name) : parser(p) { parser._path.push_back(std::move(name)); }
        ~Scope() { parser._path.pop_back(); }
    };

    // Joins the path with dots, except before an index: "balls", "[3]" and "price" give
    // balls[3].price. With an empty path the message follows the file name directly. The result is
    // always false, so a reader can fail and return in one statement.
    bool Fail(const std::string& message) {
        std::string where;
        for (const std::string& part : _path) {
            if (!where.empty() && part.front() != '[') where += '.';
            where += part;
        }
        _error = std::string(_fileName);
        if (!where.empty()) _error += ": " + engine::NameForMessage(where);
        _error += ": " + message;
        return false;
    }

    // Lets the readers that follow use object[key], which on a const Json needs the key to exist.
    // Unknown keys are looked for before missing ones, so a misspelt "pirce" is reported itself,
    // not as a missing "price".
    bool CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) return Fail("expected an object, got " + engine::JsonTypeName(object));
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            Scope s(*this, key);
            return Fail("unknown field");
        }
        for (std::string_view key : allowed) {
            if (object.contains(key)) continue;
            Scope s(*this, std::string(key));
            return Fail("missing");
        }
        return true;
    }

    // Takes 60 and also 60.0, but neither 60.5 nor the text "60". Both bounds are allowed values,
    // and `out` is written only on success.
    bool ReadInt(const Json& object, const char* key, std::int32_t minimum, std::int32_t maximum, std::int32_t& out) {
        Scope s(*this, key);
        const Json& v = object[key];
        const bool whole = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                     v.get<double>() == std::floor(v.get<double>()));
        if (!whole) return Fail("expected a whole number, got " + (v.is_number() ? v.dump() : engine::JsonTypeName(v)));
        // The range is tested as a double, which holds every int32 exactly and can also hold a
        // number far beyond int64, such as 1e30. The conversion below therefore meets only values
        // that fit.
        const double value = v.get<double>();
        if (value < minimum || value > maximum)
            return Fail("expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
                        ", got " + v.dump());
        out = static_cast<std::int32_t>(v.get<std::int64_t>());
        return true;
    }

    bool ReadName(const Json& object, std::string& out) {
        Scope s(*this, "name");
        const Json& v = object["name"];
        if (!v.is_string()) return Fail("expected a text, got " + engine::JsonTypeName(v));
        out = v.get<std::string>();
        if (out.empty()) return Fail("must not be empty");
        if (!engine::IsValidUtf8(out)) return Fail("is not UTF-8 text");
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the
        // other bytes counts code points: "Zoë" is four bytes but three characters. This holds
        // only for valid text, hence the check before it.
        const auto chars = std::count_if(out.begin(), out.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        if (static_cast<std::size_t>(chars) > kMostLookNameChars)
            return Fail(engine::Quoted(out) + " is longer than a tile's " + std::to_string(kMostLookNameChars) +
                        " characters");
        return true;
    }

    // [r, g, b] or [r, g, b, a], each 0..1; a look is opaque unless it says otherwise.
    bool ReadColor(const Json& object, const char* key, engine::Color& out) {
        Scope s(*this, key);
        const Json& v = object[key];
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            return Fail("expected a colour [r, g, b] with each part from 0 to 1, got " +
                        (v.is_array() ? "an array of " + std::to_string(v.size()) : engine::JsonTypeName(v)));
        std::array<float, 4> parts{0, 0, 0, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The type is tested first because get<double> throws on a text; && stops before
            // reaching it.
            const bool ok = v[i].is_number() && v[i].get<double>() >= 0 && v[i].get<double>() <= 1;
            if (!ok) {
                // The index joins the path only for the part that fails, giving for example
                // balls[0].base[2].
                Scope item(*this, "[" + std::to_string(i) + "]");
                return Fail("expected a number from 0 to 1, got " + (v[i].is_number() ? v[i].dump() : engine::JsonTypeName(v[i])));
            }
            parts[i] = v[i].get<float>();
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }

    bool ReadPattern(const Json& object, BallPattern& out) {
        Scope s(*this, "pattern");
        const Json& v = object["pattern"];
        for (const auto& [name, pattern] : kPatterns) {
            if (v.is_string() && v.get<std::string>() == name) {
                out = pattern;
                return true;
            }
        }
        return Fail("expected one of " + PatternNames() + ", got " + (v.is_string() ? engine::Quoted(v.get<std::string>()) : engine::JsonTypeName(v)));
    }

    // Balls are read first, so an id used in both lists is reported at the runner.
    bool ParseRoot(const Json& root, LockerCatalog& catalog) {
        if (!CheckKeys(root, {"balls", "runners"})) return false;
        return ParseList(root, "balls", LookKind::Ball, catalog.balls) &&
               ParseList(root, "runners", LookKind::Runner, catalog.runners);
    }

    bool ParseList(const Json& root, const char* key, LookKind kind, std::vector<LockerItem>& out) {
        Scope s(*this, key);
        const Json& list = root[key];
        // An empty list cannot pass, because LockerCatalog::Default takes the front of the list.
        if (!list.is_array() || list.empty())
            return Fail("expected a non-empty array of looks, got " + engine::JsonTypeName(list));
        if (list.size() > kMostLooksPerList)
            return Fail("holds " + std::to_string(list.size()) + " looks, more than the locker's " +
                        std::to_string(kMostLooksPerList) + " tiles");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            LockerItem look;
            // ParseItem chooses the allowed keys by the kind, so it is set before the call.
            look.kind = kind;
            if (!ParseItem(list[i], i == 0, look)) return false;
            out.push_back(std::move(look));
        }
        return true;
    }

    bool ParseItem(const Json& json, bool first, LockerItem& look) {
        if (look.kind == LookKind::Ball) {
            if (!CheckKeys(json, {"id", "name", "price", "pattern", "base", "lines", "accent"})) return false;
        } else if (!CheckKeys(json, {"id", "name", "price", "shirt", "shorts", "hair", "number"})) {
            return false;
        }
        if (!ReadInt(json, "id", 1, std::numeric_limits<std::int32_t>::max(), look.id)) return false;
        // The set lasts for the whole document, so it catches repeats across the lists too.
        // ReadInt has already taken "id" off the path, so it is put back for the message.
        if (!_ids.insert(look.id).second) {
            Scope s(*this, "id");
            return Fail(std::to_string(look.id) + " is the id of an earlier look (ids are unique over both lists)");
        }
        if (!ReadName(json, look.name)) return false;
        // The first look is worn from the start, so it is free; a free look further on would be owned
        // without a purchase, which is no purchase at all.
        if (!ReadInt(json, "price", first ? 0 : 1, first ? 0 : kMostLookPrice, look.price)) {
            // The message is complete by now, for a first look priced 50 "expected a whole number
            // from 0 to 0, got 50", so the reason is added at its end.
            if (first) _error += " (the first look of a list is worn before anything is bought, so it costs 0)";
            return false;
        }
        if (look.kind == LookKind::Ball) {
            return ReadPattern(json, look.ball.pattern) && ReadColor(json, "base", look.ball.base) &&
                   ReadColor(json, "lines", look.ball.lines) && ReadColor(json, "accent", look.ball.accent);
        }
        return ReadColor(json, "shirt", look.runner.shirt) && ReadColor(json, "shorts", look.runner.shorts) &&
               ReadColor(json, "hair", look.runner.hair) && ReadInt(json, "number", 0, 99, look.runner.number);
    }

    // Only a view: the caller's name must outlive the parser.
    std::string_view _fileName;
    std::vector<std::string> _path;
    std::string _error;
    std::set<std::int32_t> _ids;
};

}  // namespace

// Ids are unique over both lists, so the first match is the only one. The pointer leads into the
// catalog's own vectors and is good only while they live unchanged.
const LockerItem* LockerCatalog::Find(std::int32_t id) const {
    for (const std::vector<LockerItem>* list : {&balls, &runners})
        for (const LockerItem& item : *list)
            if (item.id == id) return &item;
    return nullptr;
}

LockerCatalogLoad ParseLockerCatalog(std::string_view text, std::string_view fileName) {
    Json root;
    std::string error;
    if (!engine::detail::ParseJsonText(text, fileName, root, error)) return {std::nullopt, std::move(error)};
    return CatalogParser(fileName).Parse(root);
}

LockerCatalogLoad LoadLockerCatalog(const std::string& name) {
    if (!engine::StaysInsideFolder(name))
        return {std::nullopt, engine::Quoted(name) + ": a locker file is named inside the content folder"};
    std::string text;
    std::string error;
    if (!engine::ReadContentFile(engine::ContentDir() / name, kMaxCatalogBytes, text, error))
        return {std::nullopt, std::move(error)};
    // The name as given, not the full path, goes on to start the messages.
    return ParseLockerCatalog(text, name);
}
