#include "reports/JobRunner.h"

#include <chrono>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Host.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/StoredRecords.h"

namespace reports {

std::atomic<int> JobRunner::running_{0};

/// A job under way on a worker thread, and what it hands back.
struct JobRunner::Run {
    std::atomic<long> done{-1};
    std::atomic<long> total{0};
    std::atomic<bool> finished{false};
    bool beside = false;             // the job runs on the worker
    bool store_unavailable = false;  // the job could not open the store: it runs on the main thread
    bool everything_erased = false;
    std::vector<std::int32_t> stored;  // the records the store holds after the job
    std::thread worker;
};

namespace {

/// The worker's part: its own connection and files, the job, then the keys as it left them.
void work_on_worker(SupervisorJob& job, JobRunner::Run& run, std::filesystem::path folder, engine::Log& log,
                    engine::Device device);

}  // namespace

JobRunner::JobRunner() = default;

JobRunner::~JobRunner() {
    if (run_ && run_->worker.joinable()) run_->worker.join();
    if (freeing_.joinable()) freeing_.join();
}

std::string JobRunner::count_text(long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ".");
    return count < 0 ? "-" + digits : digits;
}

bool JobRunner::allows(std::string_view press) {
    if (!busy()) return true;
    engine::log().line("data screen: the " + job_->name + " is under way; " + std::string(press) +
                       " is refused until it ends");
    refused_ = true;
    if (statusText) statusText->text = progress_line();
    return false;
}

std::string JobRunner::progress_line() const {
    if (!job_) return {};
    std::string line = job_->doing + "…";
    const long done = run_ ? run_->done.load() : -1;
    const long total = run_ ? run_->total.load() : 0;
    if (done >= 0 && total > 0) line += " " + count_text(done) + " / " + count_text(total);
    if (refused_) line += "\nBekleyin: bu işlem bitmeden başka işlem yapılamaz.";
    return line;
}

bool JobRunner::begin_job(SupervisorJob job) {
    if (!allows(job.name)) return false;
    job_ = std::make_unique<SupervisorJob>(std::move(job));
    run_ = std::make_unique<Run>();
    refused_ = false;
    drawn_once_ = false;
    ++running_;
    const bool beside = start_on_worker();
    engine::log().line("data screen: the " + job_->name +
                       (beside ? " runs beside the game; the screen keeps answering"
                               : " runs on the main thread from the next frame"));
    if (statusText) statusText->text = progress_line();
    return true;
}

// Only a store with a file can be reached by a second connection; one in memory (its file
// gone) is the game's alone, and a page has no threads.
bool JobRunner::start_on_worker() {
    if (!engine::host::has_threads()) return false;
    if (job_->needs_store && !engine::prefs().research_tables()) return false;
    try {
        run_->worker = std::thread(work_on_worker, std::ref(*job_), std::ref(*run_),
                                   engine::files().data_folder(), std::ref(engine::log()), engine::device());
    } catch (const std::system_error&) {
        return false;
    }
    run_->beside = true;
    return true;
}

void JobRunner::update() {
    if (!job_) return;
    if (run_->beside && !run_->finished.load(std::memory_order_acquire)) {
        if (statusText) statusText->text = progress_line();
        return;
    }
    // Without a worker the line is drawn once before the job takes the main thread.
    if (!run_->beside && !drawn_once_) {
        drawn_once_ = true;
        return;
    }
    finish(true);
}

void JobRunner::run_here(Run& run) {
    JobContext context{.store = &engine::prefs(),
                       .files = engine::files(),
                       .log = engine::log(),
                       .device = engine::device(),
                       .progress = [&run](long done, long total) {
                           run.total = total;
                           run.done = done;
                       }};
    job_->work(context);
}

void JobRunner::finish(bool on_screen) {
    std::unique_ptr<Run> run = std::move(run_);
    if (!run->beside || run->store_unavailable) {
        if (run->worker.joinable()) run->worker.join();
        run_here(*run);
    } else if (job_->writes_store) {
        // The file changed under the game's store: what it read before goes.
        if (run->everything_erased)
            engine::prefs().everything_erased_elsewhere();
        else
            engine::prefs().forget_cached();
        records_after_ = std::make_unique<std::vector<std::int32_t>>(std::move(run->stored));
    }
    let_go(std::move(run));
    const std::unique_ptr<SupervisorJob> job = std::move(job_);
    --running_;
    if (job->done) job->done(on_screen);
    records_after_.reset();
}

// The worker's last steps (its thread's end) take tens of milliseconds: a thread of their
// own waits for them.
void JobRunner::let_go(std::unique_ptr<Run> run) {
    if (freeing_.joinable()) freeing_.join();
    if (!run->worker.joinable()) return;
    try {
        freeing_ = std::thread([run = std::move(run)]() mutable { run->worker.join(); });
    } catch (const std::system_error&) {
        // No thread to be had: done here, at the cost of this frame.
        if (run && run->worker.joinable()) run->worker.join();
    }
}

// The job is let end, never cut off: a withdrawal or an erase stopped half-way by the
// program would leave its bookkeeping to a crash's recovery for nothing.
void JobRunner::wait_for_the_job() {
    if (!job_) return;
    if (run_->beside && !run_->finished.load()) {
        engine::log().line("data screen: waiting for the " + job_->name + " under way to end");
        while (!run_->finished.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    finish(false);
}

void JobRunner::on_application_quit() {
    wait_for_the_job();
}

void JobRunner::on_destroy() {
    wait_for_the_job();
    if (freeing_.joinable()) freeing_.join();
}

void run_job(JobRunner* runner, SupervisorJob job) {
    if (runner) {
        runner->begin_job(std::move(job));
        return;
    }
    JobContext here{.store = &engine::prefs(),
                    .files = engine::files(),
                    .log = engine::log(),
                    .device = engine::device(),
                    .progress = {}};
    job.work(here);
    if (job.done) job.done(true);
}

namespace {

void work_on_worker(SupervisorJob& job, JobRunner::Run& run, std::filesystem::path folder, engine::Log& log,
                    engine::Device device) {
    engine::Files files(folder, log);
    std::unique_ptr<engine::PrefsStore> store;
    if (job.needs_store) {
        const std::filesystem::path file = folder / "prefs.sqlite3";
        std::string problem;
        store = job.writes_store ? engine::PrefsStore::open_for_writing(file, log, false, problem)
                                 : engine::PrefsStore::open_read_only(file, log, problem);
        if (!store) {
            log.line(job.name + ": the store could not be opened beside the game (" + problem +
                     "); the job runs on the main thread");
            run.store_unavailable = true;
            run.finished.store(true, std::memory_order_release);
            return;
        }
    }
    JobContext context{.store = store.get(),
                       .files = files,
                       .log = log,
                       .device = device,
                       .progress = [&run](long done, long total) {
                           run.total = total;
                           run.done = done;
                       }};
    job.work(context);
    if (store && job.writes_store) {
        run.stored = records::stored_records(*store, store->get_int(records::key::Session));
        run.everything_erased = context.everything_erased;
    }
    store.reset();
    run.finished.store(true, std::memory_order_release);
}

}  // namespace

}  // namespace reports
