#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/store/PrefsStore.h"
#include "reports/ErasureJobs.h"

namespace engine {
struct Device;
class Files;
class Log;
}  // namespace engine
namespace ui {
class Text;
}

namespace reports {

/// What a supervisor's job works with. On a worker thread: a connection of its own to the
/// store file and files of its own; where there are no threads (a page), or the store has
/// no file, the game's own, on the main thread.
struct JobContext {
    engine::PrefsStore* store;  ///< null for a job that needs none
    engine::Files& files;
    engine::Log& log;
    const engine::Device& device;
    /// Tells the screen how far the job is; from the job's thread.
    std::function<void(long done, long total)> progress;
    /// Set by a job that erased every record, so that the game's store learns it.
    bool everything_erased = false;

    /// The erasures' way of running with these files, this device and this progress.
    ErasureRun erasure_run() { return {.files = &files, .device = &device, .on_progress = progress}; }
};

/// One long job of the data screen: erase-all, a withdrawal, an export, a backup.
struct SupervisorJob {
    std::string name;                       ///< for the log: "erase all", "withdrawal", "export"
    std::string doing;                      ///< the progress line's Turkish word: "Siliniyor"
    bool writes_store = true;               ///< the game's store reads the file afresh after it
    bool needs_store = true;                ///< false: the job opens no store (a backup copies the file)
    std::function<void(JobContext&)> work;  ///< runs off the main thread where it can
    /// On the main thread, once the game's store holds what the job left; on_screen is false
    /// when the screen is going (a quit): the outcome is then logged and counted only.
    std::function<void(bool on_screen)> done;
};

/// Runs the data screen's long jobs beside the game, one at a time, as the report mailing
/// runs: the work on a worker thread with its own SQLite connection to the store, the
/// screen drawing and answering meanwhile, a Turkish progress line on the status text
/// ("Siliniyor… 41.200 / 100.000"), and the outcome handed back to the main thread, where
/// the game's store first drops what it read of the file before the job. A
/// press that would start a second job or change the store while one runs is refused in
/// plain words. Leaving the screen or quitting waits for the job to end, so a withdrawal
/// or an erase is never cut off by the program itself (a crash is what the erasure jobs'
/// own bookkeeping is for). Where there are no threads the job runs on the main thread at
/// the frame after its progress line was first drawn.
class JobRunner : public engine::Component {
public:
    ui::Text* statusText = nullptr;  ///< shows the progress line while a job runs

    JobRunner();
    ~JobRunner() override;

    /// A job runs (or its outcome is still to be handed back).
    bool busy() const { return static_cast<bool>(job_); }
    /// Starts `job`; false, and the press refused, while another runs.
    bool begin_job(SupervisorJob job);
    /// For a press that would change the store while a job runs: true (it may go on) when
    /// none runs; else false, and the refusal is said on screen and logged.
    bool allows(std::string_view press);
    /// The line the screen shows while the job runs.
    std::string progress_line() const;
    /// While a writing job's `done` runs: the numbers of the records the store holds after
    /// it, read beside the game; else null.
    const std::vector<std::int32_t>* records_after() const { return records_after_.get(); }
    /// Jobs running in any runner of this process, for a script's until-job step.
    static int running_anywhere() { return running_.load(); }

    /// "41.200": a count as a Turkish reader writes it.
    static std::string count_text(long count);

    struct Run;  ///< a job under way on a worker thread (JobRunner.cpp)

protected:
    void update() override;
    void on_application_quit() override;
    void on_destroy() override;

private:
    bool start_on_worker();
    void run_here(Run& run);
    void finish(bool on_screen);
    void let_go(std::unique_ptr<Run> run);
    void wait_for_the_job();

    std::unique_ptr<SupervisorJob> job_;
    std::unique_ptr<Run> run_;
    bool drawn_once_ = false;  // without a worker: the progress line was shown a frame
    bool refused_ = false;     // a press was refused during this job: the line says why
    std::unique_ptr<std::vector<std::int32_t>> records_after_;
    std::thread freeing_;  // waits for the worker's end, off the main thread
    static std::atomic<int> running_;
};

/// Runs `job` on `runner`, or, without one, within the press with the game's own store.
void run_job(JobRunner* runner, SupervisorJob job);

}  // namespace reports
