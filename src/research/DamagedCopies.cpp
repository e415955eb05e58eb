#include "research/DamagedCopies.h"

#include <algorithm>
#include <system_error>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/SqliteScript.h"
#include "research/ErasureFiles.h"
#include "research/Withdrawal.h"

namespace research {

namespace {

constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

std::vector<std::filesystem::path> damaged_copies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (is_damaged_copy(entry.path().filename().string()) && kind_of(entry.path()) == FileKind::regular)
            copies.push_back(entry.path());
    return copies;
}

/// True when the file holds one of the needles byte for byte, or cannot be read.
bool may_hold_any(const std::filesystem::path& file, const std::vector<std::string>& needles) {
    const auto bytes = read_regular(file);
    if (!bytes) return true;
    return std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
        return !needle.empty() && bytes->find(needle) != std::string::npos;
    });
}

/// Erases the child's rows from a copy SQLite can open, then rebuilds the file. Adds the
/// texts that identified the child in the copy to `traces`. False with a reason when the
/// copy cannot be opened or cleaned.
bool clean_copy(const std::filesystem::path& copy, const std::string& participant,
                std::vector<std::string>& traces, bool& held, std::string& problem) {
    // The copy's own lines (its counts, its failures) would only confuse the withdrawal's.
    engine::Log quiet;
    quiet.set_echo(engine::Log::Echo::Off);
    {
        auto store = engine::PrefsStore::open_for_writing(copy, quiet, false, problem);
        if (!store) return false;
        if (const auto withdrawn = withdraw_participant(*store, participant, quiet)) {
            held = true;
            for (const auto& trace : withdrawn->traces)
                if (std::find(traces.begin(), traces.end(), trace) == traces.end()) traces.push_back(trace);
        }
        if (store->saving_failed()) {
            problem = "it could not be written";
            return false;
        }
    }
    return engine::run_sql_script(copy, "PRAGMA secure_delete = ON; VACUUM", problem);
}

}  // namespace

DamagedCopiesCleaning withdraw_from_damaged_copy(const std::filesystem::path& folder, const std::string& name,
                                                 const std::string& participant,
                                                 const std::vector<std::string>& traces, engine::Log& log) {
    DamagedCopiesCleaning cleaning;
    const std::filesystem::path copy = folder / name;
    std::vector<std::string> needles = traces;
    needles.push_back(participant);
    bool held = false;
    std::string problem;
    const bool cleaned = clean_copy(copy, participant, needles, held, problem);
    if (held) ++cleaning.cleaned;
    cleaning.traces = needles;
    // A copy SQLite cleaned and rebuilt holds no free page: only its ID, which no other
    // child shares, is sought byte for byte (a name may be part of another child's). One
    // that could not be cleaned is sought for every text.
    const std::vector<std::string> sought = cleaned ? std::vector<std::string>{participant} : needles;
    for (const char* companion : kCompanions) {
        const std::filesystem::path file = copy.string() + companion;
        if (kind_of(file) == FileKind::absent || !may_hold_any(file, sought)) continue;
        cleaning.left.push_back(file.filename().string());
        log.line("withdraw: the store copy " + file.filename().string() + " still holds the child" +
                 (cleaned ? std::string() : " (" + problem + ")") +
                 "; it was left as it is, since it may hold other children's records: remove it by hand "
                 "once nothing else in it is needed");
    }
    if (held && cleaned) log.line("withdraw: the child's records were erased from the damaged copy " + name);
    return cleaning;
}

bool damaged_copies_hold(const std::filesystem::path& folder, const std::string& participant) {
    engine::Log quiet;
    quiet.set_echo(engine::Log::Echo::Off);
    for (const auto& copy : damaged_copies(folder)) {
        std::string problem;
        const auto store = engine::PrefsStore::open_read_only(copy, quiet, problem);
        if (store && holds_participant(*store, participant)) return true;
    }
    return false;
}

}  // namespace research
