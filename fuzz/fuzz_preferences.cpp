// preferences.json as the file store opens it. Input: the file's bytes.
//
// Checks beyond "no crash": a file the store takes is saved and read back to the same values; a file
// it refuses is moved aside byte for byte and the store starts empty; a file with some unreadable
// entries, a repeated key or a break is copied aside byte for byte and the rest loads. Nothing of the
// file is lost. The plain JSON reading it is checked against is the library's, which skips a
// byte-order mark and ends the text at a NUL byte.
#include <unistd.h>

#include <algorithm>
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

// Whether the top-level object names a key twice: the library keeps the last, the store copies the
// file aside as well.
bool RepeatsAKey(const std::string& bytes) {
    struct Keys : nlohmann::json::json_sax_t {
        int depth = 0;
        std::vector<std::string> seen;
        bool repeated = false;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return ++depth, true; }
        bool key(string_t& name) override {
            if (depth != 1) return true;
            repeated = repeated || std::find(seen.begin(), seen.end(), name) != seen.end();
            seen.push_back(name);
            return true;
        }
        bool end_object() override { return --depth, true; }
        bool start_array(std::size_t) override { return ++depth, true; }
        bool end_array() override { return --depth, true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
    } keys;
    nlohmann::json::sax_parse(bytes, &keys, nlohmann::json::input_format_t::json, /*strict=*/true);
    return keys.repeated;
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
        FUZZ_CHECK(!allStrings || RepeatsAKey(bytes), "an object of strings has nothing to keep aside");
        for (const auto& [key, value] : Contents(*store, keys))
            FUZZ_CHECK(json[key].is_string() && json[key].get<std::string>() == value, "values as in the file");
        fs::remove(aside);
    } else {
        FUZZ_CHECK(files.size() == 1 && ReadAll(file) == bytes, "an accepted file is left as it was");
        FUZZ_CHECK(allStrings && !RepeatsAKey(bytes), "only an object of strings is taken as it is");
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
    FUZZ_CHECK(saved.size() == store->Keys().size() && reopened->Keys() == store->Keys(),
               "the saved file holds the same keys");
    fs::remove(file);
    return 0;
}
