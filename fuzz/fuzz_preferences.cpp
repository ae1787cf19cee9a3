// preferences.json as the file store opens it. Input: the file's bytes.
//
// Checks beyond "no crash": a file the store takes is saved and read back to the same values; a file
// it refuses is moved aside byte for byte and the store starts empty; a file with some unreadable
// entries is copied aside byte for byte and the rest loads. Nothing of the file is lost.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/preferences_store.h"
#include "fuzz/fuzz_check.h"

namespace fs = std::filesystem;

namespace {

fs::path& Dir() {
    static fs::path dir;
    return dir;
}

void RemoveDir() {
    std::error_code ec;
    fs::remove_all(Dir(), ec);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Dir())) files.push_back(entry.path());
    return files;
}

// What the store holds, key by key, through its public interface only.
std::vector<std::pair<std::string, std::string>> Contents(const engine::PreferencesStore& store,
                                                          const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& key : keys)
        if (store.HasKey(key)) out.emplace_back(key, store.GetString(key));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);  // every refused file logs a warning
    // A memory file system when there is one: every input is written, renamed and synced.
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                          : fs::temp_directory_path();
    std::string pattern = (base / "hoopstack-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    Dir() = pattern;
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = Dir() / "preferences.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        FUZZ_CHECK(out.good(), "writing the input file");
    }

    auto store = engine::OpenFileStore(Dir());
    std::vector<fs::path> files = Files();
    fs::path aside;
    for (const fs::path& name : files)
        if (name.filename().string().rfind("preferences.json.damaged-", 0) == 0) aside = name;
    // The keys the file names, as a plain JSON reading sees them.
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    bool allStrings = json.is_object();
    std::vector<std::string> keys;
    if (json.is_object())
        for (const auto& [key, value] : json.items()) {
            keys.push_back(key);
            allStrings = allStrings && value.is_string();
        }
    if (!fs::exists(file)) {
        // Refused as a whole: moved aside, the store starts empty.
        FUZZ_CHECK(files.size() == 1 && !aside.empty(), "a refused file is moved aside, and only that");
        FUZZ_CHECK(ReadAll(aside) == bytes, "a refused file keeps every byte");
        FUZZ_CHECK(!allStrings, "an object of strings is never refused");
        FUZZ_CHECK(Contents(*store, keys).empty(), "a refused file gives an empty store");
        fs::remove(aside);
    } else if (!aside.empty()) {
        // Some entries unreadable: a copy of the file as it was, the readable entries loaded.
        FUZZ_CHECK(files.size() == 2 && ReadAll(file) == bytes, "the file stays until the next save");
        FUZZ_CHECK(ReadAll(aside) == bytes, "the copy keeps every byte");
        FUZZ_CHECK(!allStrings, "an object of strings has nothing to keep aside");
        for (const auto& [key, value] : Contents(*store, keys))
            FUZZ_CHECK(json[key].is_string() && json[key].get<std::string>() == value, "values as in the file");
        fs::remove(aside);
    } else {
        FUZZ_CHECK(files.size() == 1 && ReadAll(file) == bytes, "an accepted file is left as it was");
        FUZZ_CHECK(allStrings || !json.is_object(), "a file with unreadable entries is copied aside");
        if (json.is_object()) {
            const auto held = Contents(*store, keys);
            FUZZ_CHECK(held.size() == keys.size(), "every key of an accepted file is in the store");
            for (const auto& [key, value] : held)
                FUZZ_CHECK(json[key].get<std::string>() == value, "values as in the file");
        }
    }
    const auto held = Contents(*store, keys);

    // Saving and opening again gives the same values.
    FUZZ_CHECK(store->Save(), "saving into the fuzz folder");
    auto reopened = engine::OpenFileStore(Dir());
    FUZZ_CHECK(fs::exists(file), "a file the store wrote is accepted again");
    FUZZ_CHECK(Contents(*reopened, keys) == held, "values survive a save and a reopen");
    const nlohmann::json saved = nlohmann::json::parse(ReadAll(file), nullptr, false);
    FUZZ_CHECK(saved.is_object(), "the saved file is an object");
    // Without a plain JSON reading of the input its keys are unknown here; with one, they must match.
    if (json.is_object()) FUZZ_CHECK(saved.size() == held.size(), "the saved file holds the same keys");
    fs::remove(file);
    return 0;
}
