/*
 * Empties or removes the places where the children's data is kept, and collects what resisted in
 * an EraseOutcome. The log is emptied first, then the store, then the report file, and last a list
 * of files gathered from fixed names and two folder scans. A failure is noted and the next step
 * still runs. The closing log line is built from the outcome.
 */
#include "reports/EraseAllRecords.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "reports/DataExport.h"
#include "reports/ReportText.h"

namespace reports {

namespace {

constexpr std::string_view kLogFile = "oyunlab.log";
// The store moves a damaged file aside under its name + ".damaged-" + a date; the copy
// still holds the records it had.
constexpr std::string_view kDamagedMark = ".damaged-";

// A file that is not there counts as removed, so erasing twice, or before any export was made, is
// not reported as a failure.
bool removed_or_absent(engine::Files& files, std::string_view name) {
    return !files.exists(name) || files.remove(name);
}

std::vector<std::string> damaged_copies(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The mark is looked for anywhere in the name, because the store's own name stands before
        // it and a date after it.
        if (name.find(kDamagedMark) != std::string::npos) names.push_back(name);
    }
    return names;
}

/// The data screen's exports (DataExport): whole copies of the records.
std::vector<std::string> exported_files(const std::filesystem::path& folder) {
    // Names keep the folder in front, as in "exports/" plus the file name, so that they are
    // relative to the data folder like the others in the removal list. A missing exports folder
    // gives an empty list through the error code instead of an exception.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder / DataExport::kFolder, error))
        names.push_back(std::string(DataExport::kFolder) + "/" + entry.path().filename().string());
    return names;
}

std::string bare(std::string_view name) {
    // Drops one leading slash, so the name reads like the others in the list and in the message.
    return std::string(name.starts_with('/') ? name.substr(1) : name);
}

}  // namespace

EraseOutcome erase_all_records(engine::PrefsStore& store, engine::Files& files, engine::Log& log) {
    EraseOutcome outcome;
    // First, so that the lines saying how the erasing went stay in the log.
    if (files.exists(kLogFile) && !files.write_text(kLogFile, ""))
        outcome.files_left.push_back(std::string(kLogFile));
    // The erase is judged by whether the failure counter moved during delete_all. If it stood at 2
    // before and still does, the store counts as erased; the two older failures do not matter.
    const int failures_before = store.failed_writes();
    store.delete_all();
    outcome.store_erased = store.failed_writes() == failures_before;

    if (!files.write_text(kReportFile, "")) outcome.files_left.push_back(bare(kReportFile));
    std::vector<std::string> to_remove = {bare(kMailingCopy), std::string(engine::kOpenedLinksFile)};
    // Both scans finish before the first removal, so no folder changes while it is being walked.
    for (auto& name : damaged_copies(files.data_folder())) to_remove.push_back(std::move(name));
    for (auto& name : exported_files(files.data_folder())) to_remove.push_back(std::move(name));
    for (const std::string& name : to_remove)
        if (!removed_or_absent(files, name)) outcome.files_left.push_back(name);

    if (outcome.complete()) {
        log.line(
            "erase all: every record, event, consent and stamp, the report file, its mailing copy, "
            "the opened links, the exports and the earlier log were erased");
    } else {
        std::string left;
        for (const std::string& name : outcome.files_left) left += (left.empty() ? "" : ", ") + name;
        // If the store failed and files a and b stayed, the line names the store, then "; ", then
        // "files left: a, b". The separator appears only when both parts do.
        log.line(std::string("erase all: not everything could be erased: ") +
                 (outcome.store_erased ? "" : "the store still holds data (see the store line above)") +
                 (!outcome.store_erased && !left.empty() ? "; " : "") +
                 (left.empty() ? "" : "files left: " + left));
    }
    return outcome;
}

EraseOutcome erase_all_records() {
    return erase_all_records(engine::prefs(), engine::files(), engine::log());
}

}  // namespace reports
