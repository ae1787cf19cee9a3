#include "game/save/save_command.h"

#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/quote.h"
#include "game/save/helper.h"

namespace {

constexpr const char* kUsage = "usage: hoopstack save dump | encode JSON | decode TEXT [--data-dir DIR]";

int Usage(std::ostream& err, const std::string& problem) {
    err << "save: " << problem << "\n" << kUsage << "\n";
    return 1;
}

bool IsJson(const std::string& text) { return !nlohmann::json::parse(text, nullptr, false).is_discarded(); }

// One line per record: the record as the game would read it, so defaults show for absent members.
template <typename Record>
void DumpRecord(const char* key, const engine::PreferencesStore& store, std::ostream& out, std::ostream& err) {
    if (!store.HasKey(key)) {
        out << key << " (missing)\n";
        return;
    }
    std::string reason;
    std::optional<Record> record;
    if (std::optional<std::string> json = Helper::Decrypt(store.GetString(key), &reason))
        record = Helper::Deserialize<Record>(*json, &reason);
    if (!record) {
        out << key << " (unreadable)\n";
        err << "save: " << key << ": " << reason << "\n";
        return;
    }
    out << key << " " << Helper::Serialize(*record) << "\n";
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, engine::PreferencesStore& store, std::ostream& out,
                   std::ostream& err) {
    if (args.empty()) return Usage(err, "missing a subcommand");
    const std::string& command = args[0];
    if (command == "dump") {
        if (args.size() != 1) return Usage(err, "dump takes no arguments");
        DumpRecord<GameSaveState>("GameSave", store, out, err);
        DumpRecord<SettingsSaveState>("SettingsSave", store, out, err);
        DumpRecord<StoreItemState>("StoreSave", store, out, err);
        DumpRecord<DataSaveState>("DataSave", store, out, err);
        DumpRecord<BestScoreState>("ScoreSave", store, out, err);
        DumpRecord<MusicSaveState>("MusicSave", store, out, err);
        return 0;
    }
    if (command == "encode") {
        if (args.size() != 2) return Usage(err, "encode takes one JSON text");
        if (!IsJson(args[1])) return Usage(err, "encode: the argument is not a JSON text");
        std::optional<std::string> text = Helper::Encrypt(args[1]);
        if (!text) {
            err << "save: encode: the crypto library failed\n";
            return 1;
        }
        out << *text << "\n";
        return 0;
    }
    if (command == "decode") {
        if (args.size() != 2) return Usage(err, "decode takes one stored text");
        std::string reason;
        std::optional<std::string> json = Helper::Decrypt(args[1], &reason);
        if (!json) {
            err << "save: decode: cannot decode the text: " << reason << "\n";
            return 1;
        }
        if (!IsJson(*json)) {
            err << "save: decode: the decrypted text is not JSON (wrong pass phrase or damaged text)\n";
            return 1;
        }
        out << *json << "\n";
        return 0;
    }
    return Usage(err, "unknown subcommand " + engine::Quoted(command));
}
