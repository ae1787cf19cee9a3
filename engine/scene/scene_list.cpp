/*
 * Reads the scene list into entries ordered by build index, or yields an error and no entries. The
 * text is read under a size cap and parsed, then each entry is validated, and the sorted indices
 * are checked as a whole. Past parsing, one problem string carries the state: while it is empty
 * the work goes on, and the first message stops the loops and becomes the error.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/core/quote.h"
#include "engine/core/text_file.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Inclusive upper bound, 1048576, small enough that an accepted index fits the int it is later
// narrowed to.
constexpr std::int64_t kMaxSceneIndex = 1 << 20;
// A list of scenes, not a scene: ours is a few lines.
constexpr std::size_t kMaxSceneListBytes = kMiB;

// Writes to `entry` only after every check has passed. Each failing return uses the comma
// operator: it sets `problem`, then yields false.
bool ReadEntry(const Json& json, std::size_t position, SceneEntry& entry, std::string& problem) {
    const std::string where = "scenes[" + std::to_string(position) + "]";
    if (!json.is_object()) return problem = where + ": expected an object, got " + JsonTypeName(json), false;
    // Runs before the required keys are looked up, so a misspelt "nmae" is reported by its own
    // spelling and not as a missing "name".
    for (const auto& [key, value] : json.items())
        if (key != "index" && key != "name" && key != "file") return problem = where + ": unknown key " + Quoted(key), false;
    auto index = json.find("index");
    auto name = json.find("name");
    auto file = json.find("file");
    if (index == json.end() || !index->is_number_integer())
        return problem = where + ": \"index\" must be an integer", false;
    // Checked before narrowing, so that 4294967296 cannot pass for 0.
    const bool inRange = index->is_number_unsigned() ? index->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxSceneIndex)
                                                     : index->get<std::int64_t>() >= 0 &&
                                                           index->get<std::int64_t>() <= kMaxSceneIndex;
    if (!inRange) return problem = where + ": \"index\" " + index->dump() + " is out of range", false;
    if (name == json.end() || !name->is_string() || name->get<std::string>().empty())
        return problem = where + ": \"name\" must be a non-empty string", false;
    if (file == json.end() || !file->is_string() || file->get<std::string>().empty())
        return problem = where + ": \"file\" must be a non-empty string", false;
    if (!StaysInsideFolder(std::filesystem::path(file->get<std::string>())))
        return problem = where + ": \"file\" " + Quoted(file->get<std::string>()) + " must name a file inside the content folder", false;
    entry.index = index->get<int>();
    entry.name = name->get<std::string>();
    entry.file = file->get<std::string>();
    return true;
}

}  // namespace

SceneListResult ReadSceneList(const std::filesystem::path& file) {
    SceneListResult result;
    const std::string fileName = file.string();
    std::string text;
    Json json;
    if (!ReadContentFile(file, kMaxSceneListBytes, text, result.error)) return result;
    if (!detail::ParseJsonText(text, fileName, json, result.error)) return result;

    std::string problem;
    auto scenes = json.is_object() ? json.find("scenes") : json.end();
    if (!json.is_object() || scenes == json.end() || !scenes->is_array()) {
        problem = "expected an object with a \"scenes\" array";
    } else if (json.size() != 1) {
        problem = "unknown key beside \"scenes\"";
    } else {
        std::vector<SceneEntry> entries(scenes->size());
        // The returned bool can be dropped because a failed entry always leaves `problem`
        // non-empty, which ends the loop.
        for (std::size_t i = 0; i < entries.size() && problem.empty(); ++i) ReadEntry((*scenes)[i], i, entries[i], problem);
        // Sorting lets the file list scenes in any order: 2, 0, 1 passes as 0, 1, 2. Indices 0, 1,
        // 1 fail at position 2, where 1 is found.
        std::sort(entries.begin(), entries.end(), [](const SceneEntry& a, const SceneEntry& b) { return a.index < b.index; });
        // Build indices are positions: 0..n-1, each once.
        for (std::size_t i = 0; i < entries.size() && problem.empty(); ++i)
            if (entries[i].index != static_cast<int>(i))
                problem = "build indices must run 0.." + std::to_string(entries.size() - 1) + " without gaps or repeats";
        // An empty array never enters the loop above, so it needs its own message here.
        if (problem.empty() && entries.empty()) problem = "no scenes listed";
        if (problem.empty()) result.scenes = std::move(entries);
    }
    if (!problem.empty()) result.error = fileName + ": " + problem;
    return result;
}

}  // namespace engine
