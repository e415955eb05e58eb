/*
 * Writes the store out as JSON on standard output and loads such JSON back into a store file. On
 * import the JSON reader calls back into ImportRun for the keys it meets: KeyCheck judges the key,
 * then StoreImport takes it into an open transaction. Problems found on the way are only
 * remembered, so reading goes on and the report can be complete. import_prefs then looks at them
 * in a fixed order (the JSON itself, value types, unknown names, the store) and reaches commit()
 * only when none of them stands in the way.
 */
#include "app/PrefsCommands.h"

#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/services/Log.h"
#include "platform/services/StreamedFile.h"
#include "platform/store/PrefsJson.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/StoreImport.h"
#include "platform/store/StoreReader.h"
#include "records/KeyTypes.h"

namespace app {

namespace {

// A line on the console every so many keys, so a long import shows it is going on.
constexpr long kProgressEvery = 10'000;

/// What an import found wrong with the keys it read, kept as the file is read: the first
/// problem in the keys' order (as when the whole file was checked at once) and the names of
/// the keys the game does not know, in order.
class KeyCheck {
public:
    explicit KeyCheck(bool import_unknown_keys) : import_unknown_keys_(import_unknown_keys) {}

    /// Whether the key may be written, as far as this key tells.
    bool allows(const std::string& key, const engine::PrefsStore::Value& value) {
        // Keys come in the file's order but the problem reported is that of the smallest key: if
        // "b" is wrong and then "a" is, "a" replaces it, while a wrong "c" after that changes
        // nothing.
        if (std::string problem = records::value_problem(key, value); !problem.empty()) {
            if (!problem_key_ || key < *problem_key_) {
                problem_key_ = key;
                problem_ = std::move(problem);
            }
            return false;
        }
        if (records::key_type(key)) return true;
        // The name is kept even when the key may be loaded, because import_prefs names the unknown
        // keys in both cases.
        unknown_.insert(key);
        return import_unknown_keys_;
    }
    const std::string& problem() const { return problem_; }
    std::string unknown_names() const {
        std::string names;
        for (const std::string& name : unknown_) names += (names.empty() ? "\"" : ", \"") + name + "\"";
        return names;
    }

private:
    bool import_unknown_keys_;
    std::optional<std::string> problem_key_;
    std::string problem_;
    std::set<std::string> unknown_;
};

/// The import read through: the keys go into the transaction while nothing is wrong.
struct ImportRun {
    engine::StoreImport& store;
    KeyCheck check;
    engine::Log& log;
    long read = 0;
    bool refused = false;
    std::string store_problem;

    void take(const std::string& key, const engine::PrefsStore::Value& value) {
        // Once a key is refused nothing more is put, since the transaction will not be committed,
        // but later keys are still checked for the report. A failed put also stops further puts,
        // which keeps the first reason from being overwritten.
        if (!check.allows(key, value)) refused = true;
        if (!refused && store_problem.empty() && !store.put(key, value)) store_problem = store.problem();
        // Refused keys count too. The first line comes at key 10,000, so a file of 9,999 keys
        // prints none.
        if (++read % kProgressEvery == 0)
            log.console_line("prefs import: " + std::to_string(read) +
                             " keys read; none is kept until the whole file is read");
    }
    bool first_time(const std::string& key) {
        // An empty answer means the store failed, not that the key was repeated. The key then
        // passes as new, so that the reader does not blame the file, and the store's reason is
        // reported before the commit.
        const auto first = store.first_time(key);
        if (!first && store_problem.empty()) store_problem = store.problem();
        return first.value_or(true);
    }
};

}  // namespace

int dump_prefs(const engine::PrefsStore& store, engine::Log& log) {
    auto out = engine::StreamedFile::standard_output();
    engine::PrefsJsonWriter writer([&out](std::string_view written) { return out->write(written); });
    for (const auto& [key, value] : store.snapshot()) writer.key(key, value);
    if (writer.finish()) return 0;
    log.line("prefs dump: could not write to standard output (" + out->error() +
             "); the dump is not complete");
    return 1;
}

int dump_prefs(engine::StoreReader& store, engine::Log& log) {
    auto out = engine::StreamedFile::standard_output();
    engine::PrefsJsonWriter writer([&out](std::string_view written) { return out->write(written); });
    // The two ways to fail are told apart: false here is the store's failure to be read, false
    // from finish() is the output's, and each is logged with its own reason.
    const bool read = store.for_each_key(
        [&](std::string_view key, const engine::PrefsStore::Value& value) { return writer.key(key, value); });
    if (!read) {
        log.line("prefs dump: the store could not be read to its end (" + store.problem() +
                 "); the dump is not complete");
        return 1;
    }
    if (writer.finish()) return 0;
    log.line("prefs dump: could not write to standard output (" + out->error() +
             "); the dump is not complete");
    return 1;
}

int import_prefs(const std::filesystem::path& store_file, const std::filesystem::path& file,
                 bool import_unknown_keys, engine::Log& log) {
    // Opened before the transaction begins, so a wrong file name never touches the store. Binary
    // mode hands the reader the bytes without any line end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.line("prefs import: cannot read " + file.string() + "; nothing was changed");
        return 1;
    }
    std::string problem;
    const auto store = engine::StoreImport::begin(store_file, problem);
    if (!store) {
        log.line("prefs import: the store could not begin the import (" + problem + "); nothing was changed");
        return 1;
    }
    ImportRun run{.store = *store, .check = KeyCheck(import_unknown_keys), .log = log, .store_problem = {}};
    std::string error = engine::read_prefs_json(
        in, {.first_time = [&run](const std::string& key) { return run.first_time(key); },
             .take = [&run](const std::string& key,
                            const engine::PrefsStore::Value& value) { run.take(key, value); }});
    // A syntax error goes first; a wrong value type is reported only for a file that could be read
    // to its end.
    if (error.empty()) error = run.check.problem();
    if (!error.empty()) {
        log.line("prefs import: " + file.string() + ": " + error + "; nothing was changed");
        return 1;
    }
    // Reached only when the value types are right, so a file with both a mistyped key and an
    // unknown one is refused for the type.
    if (const std::string unknown = run.check.unknown_names(); !unknown.empty()) {
        if (!import_unknown_keys) {
            log.line("prefs import: " + file.string() + ": keys the game does not know: " + unknown +
                     "; nothing was changed (--import-unknown-keys loads them too)");
            return 1;
        }
        log.line("prefs import: loading keys the game does not know, as asked: " + unknown);
    }
    // commit() is not tried after a failed put or lookup, because the transaction then lacks keys.
    // An empty store_problem therefore means that commit() itself failed, and the reason is asked
    // of the store.
    if (!run.store_problem.empty() || !store->commit()) {
        const std::string reason = run.store_problem.empty() ? store->problem() : run.store_problem;
        log.line("prefs import: the store could not save the keys (" + reason + "); nothing was changed");
        return 1;
    }
    log.line("prefs import: " + std::to_string(run.read) + " keys loaded from " + file.string());
    return 0;
}

}  // namespace app
