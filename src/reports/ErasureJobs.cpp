/*
 * Carries out erasure jobs: cleans the files a job names, searches the data folder for the erased
 * IDs, then has the store close the job. finish_erasures reads the recorded jobs from the store
 * and gives each to a JobRun, which notes each cleaned file there as it goes. The phases run in
 * that order, and a failed one skips the rest, so the job stays open for a later run. A job with
 * id 0 is one the store could not record: only its files are cleaned, and nothing is noted.
 * Leftover files and store problems reach the caller through one ErasureProgress.
 */
#include "reports/ErasureJobs.h"

#include <algorithm>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoredRecords.h"
#include "reports/ReportText.h"
#include "research/ChildMarks.h"
#include "research/ChildTraces.h"
#include "research/DamagedCopies.h"
#include "research/ErasureFiles.h"
#include "research/ExportWorkbook.h"
#include "research/FilesLeft.h"
#include "research/IdSearch.h"

namespace reports {

namespace {

using engine::ErasureJob;

// The hook lives in a function-local static, so it exists from the first use on;
// set_erasure_step_hook assigns through the returned reference.
std::function<void(std::string_view)>& step_hook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

const char* kind_name(ErasureJob::Kind kind) {
    return kind == ErasureJob::Kind::withdraw ? "withdraw" : "erase all";
}

// Called just before the work it announces, with the kind and the step in one string: "withdraw
// Data.txt" or "erase_all checkpoint". The underscore sets it apart from kind_name, which is
// worded for the log.
void step(const ErasureJob& job, const std::string& what) {
    if (step_hook())
        step_hook()(std::string(job.kind == ErasureJob::Kind::withdraw ? "withdraw " : "erase_all ") + what);
}

/// One file of an erase of everything: the log is emptied in place (it is being written),
/// the report file is left empty, anything else is removed.
std::optional<std::string> erase_file(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path path = folder / name;
    if (name == "oyunlab.log") return research::empty_regular(path);
    if (name == "Data.txt") return research::replace_regular(path, "");
    return research::remove_name(path);
}

/// The report file holds every record the store holds: rewritten from it, it holds the
/// withdrawn child no more.
std::optional<std::string> rewrite_report(const engine::PrefsStore& store, engine::Files& files,
                                          const engine::Device& device, const std::filesystem::path& folder,
                                          const research::ChildMarks& marks, engine::Log& log) {
    // The two times are outputs write_report_file requires; nothing here uses them.
    std::string exit_time, day_time;
    if (!write_report_file(files, store, device, log, store.get_int(records::key::Session), exit_time,
                           day_time))
        return std::string("it could not be rewritten");
    // A successful write is not taken as proof: the file is read back and each CSV field compared
    // with the participant ID, so a report that still holds it counts as not cleaned.
    const auto report = research::read_regular(folder / "Data.txt");
    if (!report) return std::string("it could not be rewritten");
    // By the ID alone: a name or class the child shared stays with the children who stay.
    for (const research::CsvRecord& record : research::csv_records(*report))
        for (const std::string& field : record.fields)
            if (marks.is_participant(field)) return std::string("it could not be rewritten");
    return std::nullopt;
}

/// The names and information texts of the records the store holds: the children who stay.
std::vector<std::string> staying_texts(const engine::PrefsStore& store) {
    // Read once, when a JobRun is built, and passed on to ChildMarks beside the withdrawn child's
    // own texts. Only keys marked identifies_child are read, and empty values are skipped.
    std::vector<std::string> texts;
    const std::int32_t newest = store.get_int(records::key::Session);
    for (std::int32_t session : records::stored_records(store, newest))
        for (const records::RecordKey* entry : records::record_keys()) {
            if (!entry->identifies_child) continue;
            std::string text = store.get_string(records::session_key(*entry, session));
            if (!text.empty()) texts.push_back(std::move(text));
        }
    return texts;
}

/// The texts a damaged copy is searched for: the job's record numbers are not among them.
std::vector<std::string> plain_texts(const std::vector<std::string>& texts) {
    // Entries that begin with the 0x1f control character are dropped; the others keep their order.
    std::vector<std::string> plain;
    for (const std::string& text : texts)
        if (!text.starts_with('\x1f')) plain.push_back(text);
    return plain;
}

// One job's run: clean_files, then nothing_holds_the_ids, then finish, each called only if the one
// before returned true. It keeps references to the store, folder, log and the run's callback, so
// these must outlive it. `tables_` may be null, and the code that uses it first checks that the
// job's id is not 0.
class JobRun {
public:
    JobRun(engine::PrefsStore& store, const std::filesystem::path& folder, engine::Log& log, ErasureJob job,
           const ErasureRun& run)
        : store_(store),
          tables_(store.research_tables()),
          folder_(folder),
          log_(log),
          files_(run.files ? *run.files : engine::files()),
          device_(run.device ? *run.device : engine::device()),
          on_progress_(run.on_progress),
          job_(std::move(job)),
          kept_(staying_texts(store)) {}

    /// Cleans the files still named; false when one stays.
    bool clean_files(ErasureProgress& progress) {
        // A file that cannot be cleaned does not stop the loop, so one run cleans as much as it
        // can. A store that cannot note a cleaned file does stop it, because progress would no
        // longer be recorded.
        bool all_clean = true;
        for (const std::string& name : std::vector<std::string>(job_.files)) {
            step(job_, name);
            if (const auto problem = clean(name)) {
                log_.line(std::string(kind_name(job_.kind)) + ": " + name + " was not cleaned: " + *problem);
                progress.files_left.push_back(name);
                all_clean = false;
            } else if (job_.id != 0 && !tables_->erasure_file_done(job_.id, name)) {
                progress.store_problem = "the store could not note what was cleaned";
                return false;
            }
        }
        return all_clean;
    }

    /// Every file of the folder, the program's or not, is searched for each erased ID (a
    /// withdrawal's child; an erase of everything: every record's): a file that still
    /// holds one is named and keeps the job open; one the program did not write is never
    /// cleaned by it, only reported.
    bool nothing_holds_the_ids(ErasureProgress& progress) {
        // A withdrawal searches for its one participant ID; an erase of everything searches for
        // each ID collected before the delete.
        const bool withdraw = job_.kind == ErasureJob::Kind::withdraw;
        const std::vector<std::string> ids =
            withdraw ? std::vector<std::string>{job_.participant} : plain_texts(job_.texts);
        std::vector<std::string> holding;
        // The callback gets the number of IDs already searched: for three IDs it is called with
        // (0, 3), (1, 3), (2, 3) and (3, 3). With no IDs it is called once with (0, 0), so a
        // callback that computes a share must allow for a total of zero.
        const long total = static_cast<long>(ids.size());
        for (long k = 0; k < total; ++k) {
            if (on_progress_) on_progress_(k, total);
            const std::string& id = ids[static_cast<std::size_t>(k)];
            if (!id.empty())
                for (const std::string& name : research::files_holding_participant(folder_, id))
                    if (std::find(holding.begin(), holding.end(), name) == holding.end())
                        holding.push_back(name);
        }
        if (on_progress_) on_progress_(total, total);
        // A file that holds several of the IDs is in `holding` once, so it is logged and reported
        // once for this job.
        for (const std::string& name : holding) {
            log_.line(std::string(kind_name(job_.kind)) + ": " + name + " still holds " +
                      (withdraw ? "the withdrawn participant ID" : "an erased participant ID") +
                      "; it is not a file the program cleans: remove the ID from it or remove the file");
            progress.files_left.push_back(name);
        }
        // This only writes log lines; the files it names are not added to files_left and do not
        // keep the job open.
        if (!withdraw) name_exports_subfolders();
        return holding.empty();
    }

    // Comes last because it closes the job in the store: once closed, no later run would look at
    // its files again. If the store reports a problem, the text goes into progress and the job
    // counts as unfinished.
    bool finish(ErasureProgress& progress) {
        step(job_, "checkpoint");
        if (job_.id == 0) return true;
        if (const auto problem = tables_->finish_erasure(job_.id)) {
            log_.line(std::string(kind_name(job_.kind)) +
                      ": the store file may still hold erased bytes: " + *problem);
            progress.store_problem = *problem;
            return false;
        }
        return true;
    }

private:
    /// An erase of everything leaves the folders inside exports/ (not the program's): said.
    void name_exports_subfolders() {
        std::error_code error;
        const std::filesystem::path exports = folder_ / "exports";
        if (research::kind_of(exports) != research::FileKind::folder) return;
        // Entries directly in exports/ have depth 0, so exports/a.csv is passed over and
        // exports/old/a.csv, at depth 1, is named. An error while walking ends the listing.
        for (auto it = std::filesystem::recursive_directory_iterator(exports, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it.depth() > 0 && research::kind_of(it->path()) == research::FileKind::regular)
                log_.line(
                    "erase all: " + std::filesystem::relative(it->path(), folder_, error).generic_string() +
                    " is in a folder inside exports/ and was left as it is");
    }

    // Returns nothing when the file is done, otherwise the reason it is not. The kind of file is
    // settled before any content is touched, so links and folders are never opened or replaced.
    // After that the order matters: an erase of everything needs no search for traces, and store
    // copies must be taken out before the cleaning meant for text files.
    std::optional<std::string> clean(const std::string& name) {
        const std::filesystem::path path = folder_ / name;
        const research::FileKind kind = research::kind_of(path);
        const bool withdraw = job_.kind == ErasureJob::Kind::withdraw;
        // A withdrawal writes the report anew even when it is absent; any other absent file is
        // already clean, which lets a repeated run pass over files removed earlier.
        if (kind == research::FileKind::absent && withdraw && name == "Data.txt")
            return rewrite_report(store_, files_, device_, folder_, marks(), log_);
        if (kind == research::FileKind::absent) return std::nullopt;
        if (kind == research::FileKind::link) return std::string("it is a symbolic link; it was left alone");
        if (kind != research::FileKind::regular)
            return std::string("it is not a regular file; it was left alone");
        if (!withdraw) return erase_file(folder_, name);
        if (research::is_damaged_copy(name) || research::is_store_copy(path)) return clean_copy(name);
        const research::ChildMarks marks = this->marks();
        if (name == "Data.txt") return rewrite_report(store_, files_, device_, folder_, marks, log_);
        // Compressed, so never searched by its bytes: built again from the cleaned CSVs.
        if (name.starts_with("exports/") && name.ends_with(".xlsx")) return research::clean_workbook(folder_, name);
        // Asked before: once replaced, the old file is no longer at the path.
        std::error_code unknown;
        // When the paths cannot be compared, equivalent sets the error code and returns false, and
        // the file is treated as not being the log.
        const bool our_log =
            !log_.file_path().empty() && std::filesystem::equivalent(log_.file_path(), path, unknown);
        auto problem = research::clean_child_traces(folder_, name, marks);
        // The log was replaced by a clean file: lines from now on go into that one.
        if (!problem && our_log) log_.set_file(log_.file_path());
        return problem;
    }

    // Built afresh on each call, because clean_copy may have added texts to the job since the last
    // one; a file cleaned after the copy is then searched for these as well.
    research::ChildMarks marks() const { return research::ChildMarks(job_.participant, job_.texts, kept_); }

    std::optional<std::string> clean_copy(const std::string& name) {
        const auto copy = research::withdraw_from_damaged_copy(folder_, name, job_.participant,
                                                               plain_texts(job_.texts), log_);
        // Collects only what is new: traces that are neither the participant ID nor already among
        // the job's texts. For a recorded job they join the list in memory only after the store
        // has accepted them, so both lists stay the same.
        std::vector<std::string> found;
        for (const std::string& text : copy.traces)
            if (text != job_.participant &&
                std::find(job_.texts.begin(), job_.texts.end(), text) == job_.texts.end())
                found.push_back(text);
        // What the copy knew the child by is sought in the other files too.
        if (!found.empty() && (job_.id == 0 || tables_->add_erasure_texts(job_.id, found)))
            job_.texts.insert(job_.texts.end(), found.begin(), found.end());
        // `traces` is what the copy knew the child by, `left` is what still holds the child; only
        // the second decides whether the copy is clean.
        if (copy.left.empty()) return std::nullopt;
        return "it still holds the child: " + research::files_left_text(copy.left);
    }

    engine::PrefsStore& store_;
    engine::ResearchTables* tables_;  // null for an erasure the store cannot record
    const std::filesystem::path& folder_;
    engine::Log& log_;
    engine::Files& files_;
    const engine::Device& device_;
    const std::function<void(long, long)>& on_progress_;
    ErasureJob job_;
    std::vector<std::string> kept_;
};

}  // namespace

ErasureProgress finish_erasures(engine::PrefsStore& store, const std::filesystem::path& folder,
                                engine::Log& log, const ErasureRun& erasure_run) {
    ErasureProgress progress;
    engine::ResearchTables* tables = store.research_tables();
    if (!tables) return progress;
    // Each job gets its own JobRun, and one that cannot be finished does not keep the next from
    // being tried. Their leftover files gather in the same progress.
    for (ErasureJob& job : tables->erasure_jobs()) {
        // Taken before the job is moved into the run; the name is a string literal, so it stays
        // valid afterwards.
        const char* kind = kind_name(job.kind);
        JobRun run(store, folder, log, std::move(job), erasure_run);
        if (!run.clean_files(progress) || !run.nothing_holds_the_ids(progress) || !run.finish(progress))
            progress.finished = false;
        else
            log.line(std::string(kind) + ": finished; no file of the data folder holds what was erased");
    }
    if (!progress.finished)
        log.line("erasure: an erasure is not finished" +
                 (progress.files_left.empty()
                      ? std::string()
                      : "; files left: " + research::files_left_text(progress.files_left)) +
                 "; it is resumed at the next start and by the next command");
    return progress;
}

ErasureProgress run_unrecorded_erasure(engine::PrefsStore& store, const std::filesystem::path& folder,
                                       engine::Log& log, engine::ErasureJob job,
                                       const ErasureRun& erasure_run) {
    ErasureProgress progress;
    // With id 0 JobRun does not touch the research tables, which may be null here. The folder
    // search and the closing step are not run, so `finished` speaks only of the named files.
    job.id = 0;
    JobRun run(store, folder, log, std::move(job), erasure_run);
    progress.finished = run.clean_files(progress);
    return progress;
}

// A store without research tables cannot hold a job, so the answer is then false.
bool erasure_pending(const engine::PrefsStore& store) {
    const engine::ResearchTables* tables = store.research_tables();
    return tables && !tables->erasure_jobs().empty();
}

// Replaces the hook set before; an empty function turns the announcements off.
void set_erasure_step_hook(std::function<void(std::string_view step)> hook) {
    step_hook() = std::move(hook);
}

// Names one cause at most: leftover files come before a store problem, and with neither the text
// says only that the erasure is unfinished. It does not look at `finished`, so the caller decides
// when the notice applies.
std::string erasure_pending_notice(const ErasureProgress& progress) {
    std::string notice = "Silme işlemi bitmedi";
    if (!progress.files_left.empty())
        notice += "; temizlenemeyen: " + research::files_left_text(progress.files_left);
    else if (!progress.store_problem.empty())
        notice += "; veri deposunu başka bir program okuyor olabilir";
    return notice + ". Sorun giderilince ekran yeniden açıldığında tamamlanır.";
}

}  // namespace reports
