/*
 * Runs the save tool's subcommands: dump prints the records of a store, encode encrypts a JSON
 * text and decode reverses that. Results go to `out` and complaints to `err`, so the output can be
 * piped. The status is 0 for success, 1 when data, crypto or output fails, and 2 for wrong usage.
 * All three use the game's own Helper, and with it the same pass phrase.
 */
#include "game/save/save_command.h"

#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/quote.h"
#include "game/save/helper.h"
#include "game/save/record_merge.h"

namespace {

constexpr const char* kUsage = "usage: hoopstack save dump | encode JSON | decode TEXT [--data-dir DIR]";

int Usage(std::ostream& err, const std::string& problem) {
    err << "save: " << problem << "\n" << kUsage << "\n";
    return 2;
}

// Accepts any JSON value, so encode and decode also take texts such as 5 or null that no record
// could be read from.
bool IsJson(const std::string& text) { return !nlohmann::json::parse(text, nullptr, false).is_discarded(); }

// One line per record: the record as the game would read it, so defaults show for absent members.
// False when the record is there but cannot be read.
template <typename Record>
bool DumpRecord(const char* key, const engine::PreferencesStore& store, std::ostream& out, std::ostream& err) {
    // An absent key counts as readable: a store without some records still gives status 0.
    if (!store.HasKey(key)) {
        out << key << " (missing)\n";
        return true;
    }
    std::string reason;
    std::optional<Record> record;
    if (std::optional<std::string> json = Helper::Decrypt(store.GetString(key), &reason)) {
        // Success alone does not show that the text is this record: {} also reads, as a record of
        // defaults. The check that follows therefore looks at the decrypted text and not at the
        // record, which has every member.
        record = Helper::Deserialize<Record>(*json, &reason);
        // As the game reads it: a text with none of the record's members is some other text.
        if (record && !HoldsMembersOf(*json, Helper::Serialize(Record()))) {
            record.reset();
            reason = "it holds none of the record's members";
        }
    }
    if (!record) {
        out << key << " (unreadable)\n";
        err << "save: " << key << ": " << reason << "\n";
        return false;
    }
    out << key << " " << Helper::Serialize(*record) << "\n";
    return true;
}

// What was printed must have reached the output (not a full disk) for the command to have worked.
int Printed(std::ostream& out, std::ostream& err, int status) {
    // The stream stays failed after any earlier write error, so this one test covers all the
    // output before it. A failure replaces the given status with 1.
    if (out.flush()) return status;
    err << "save: cannot write the standard output\n";
    return 1;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, engine::PreferencesStore& store, std::ostream& out,
                   std::ostream& err) {
    if (args.empty()) return Usage(err, "missing a subcommand");
    const std::string& command = args[0];
    if (command == "dump") {
        if (args.size() != 1) return Usage(err, "dump takes no arguments");
        bool readable = DumpRecord<GameSaveState>("GameSave", store, out, err);
        // DumpRecord stands left of && so that it runs even when an earlier record was unreadable;
        // the other way round, the first bad record would hide the rest.
        readable = DumpRecord<SettingsSaveState>("SettingsSave", store, out, err) && readable;
        readable = DumpRecord<StoreItemState>("StoreSave", store, out, err) && readable;
        readable = DumpRecord<DataSaveState>("DataSave", store, out, err) && readable;
        readable = DumpRecord<BestScoreState>("ScoreSave", store, out, err) && readable;
        readable = DumpRecord<MusicSaveState>("MusicSave", store, out, err) && readable;
        readable = DumpRecord<CoinSaveState>("CoinSave", store, out, err) && readable;
        readable = DumpRecord<DailySaveState>("DailySave", store, out, err) && readable;
        readable = DumpRecord<LookSaveState>("LookSave", store, out, err) && readable;
        return Printed(out, err, readable ? 0 : 1);
    }
    if (command == "encode") {
        if (args.size() != 2) return Usage(err, "encode takes one JSON text");
        // Checked before encrypting, so a mistyped argument is a usage error with status 2 and
        // never becomes a stored text.
        if (!IsJson(args[1])) return Usage(err, "encode: the argument is not a JSON text");
        std::optional<std::string> text = Helper::Encrypt(args[1]);
        if (!text) {
            err << "save: encode: the crypto library failed\n";
            return 1;
        }
        out << *text << "\n";
        return Printed(out, err, 0);
    }
    if (command == "decode") {
        if (args.size() != 2) return Usage(err, "decode takes one stored text");
        std::string reason;
        std::optional<std::string> json = Helper::Decrypt(args[1], &reason);
        if (!json) {
            err << "save: decode: cannot decode the text: " << reason << "\n";
            return 1;
        }
        // A wrong key can by chance leave valid padding, so Decrypt may succeed with meaningless
        // bytes; parsing catches those. The message does not quote them.
        if (!IsJson(*json)) {
            err << "save: decode: the decrypted text is not JSON (wrong pass phrase or damaged text)\n";
            return 1;
        }
        out << *json << "\n";
        return Printed(out, err, 0);
    }
    return Usage(err, "unknown subcommand " + engine::Quoted(command));
}
