// What the costs of the game and its commands do as the store grows: stores of 10,000 and
// 100,000 records with a whole visit's events each (about 160), and with --million one of
// 1,000,000 records with 16 events each. For each store, every cost in a child process
// capped at OYUNLAB_BENCH_MEMORY_MB of address space (8192 unless set), with its peak memory:
//   start        the real executable to its "render: first frame presented" line in a window
//                (DISPLAY set; without a display, headless from exec to exit), and its peak RSS
//                from start to quit
//   data screen  loading "DataScene" and its first frame, in a game like the executable's
//                (headless, drawing lists but no pixels)
//   withdrawal   "Çıkar" on the first record and "Evet, verileri sil" touched on the data screen,
//   erase-all    "Kayıtları Sil" and "Evet, hepsini sil": each from the touch to the job's end
//                (it runs beside the game), and the longest frame drawn meanwhile
//   prefs dump, export --format json, export --events --format json, prefs import (of the
//                dump, into an empty folder)
// A cost that ends badly (an abort, an exit code other than 0) is reported as how it ended.
// Stores are kept between runs in OYUNLAB_BENCH_STORES (a folder under the temporary folder
// unless set); each run works on a copy of one. Options: --million, --runs N (median of N
// runs, 3 unless given), --records N (one store of N records instead of the usual ones),
// --events E (with --records: E events each, 160 unless given), --prepare (only build the stores that are not
// in the cache yet), --commands (only the commands' costs: point it at another build by copying bench_scale
// beside that build's oyunlab), --jobs (only the data screen's jobs: withdrawal and erase-all).
// OYUNLAB_BENCH_VERBOSE keeps the programs' standard error; OYUNLAB_BENCH_TIMEOUT_S stops a cost after so
// many seconds (600 unless set), reported as "timeout".
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "ChildRun.h"
#include "ScaleStores.h"
#include "app/Runtime.h"
#include "app/ScriptRunner.h"
#include "entry/SupervisorPass.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr double kEraseTimeoutSeconds = 600;

double ms_since(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

std::string executable() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "oyunlab").string();
}

std::size_t memory_cap_mb() {
    const char* text = std::getenv("OYUNLAB_BENCH_MEMORY_MB");
    return text ? std::strtoul(text, nullptr, 10) : 8192;
}

fs::path cache_folder() {
    const char* text = std::getenv("OYUNLAB_BENCH_STORES");
    return text ? fs::path(text) : fs::temp_directory_path() / "oyunlab-bench-scale";
}

/// A game in this process like the executable's (headless renderer, UI layer, events).
struct HeadlessGame {
    std::unique_ptr<app::Runtime> runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::RenderSystem> render;
    render::WorldLayer world;
    ui::CanvasLayer canvases;
    ui::EventSystem events;

    explicit HeadlessGame(const fs::path& folder) {
        // As --skip-supervisor-code: without it "DataScene" sends the game to its start scene.
        entry::open_supervisor_scenes_without_code(true);
        runtime = std::make_unique<app::Runtime>(folder, engine::Log::Echo::Off);
        renderer = render::Renderer::create({.width = 1280, .height = 800, .headless = true}, runtime->log);
        engine().input().set_screen_size(renderer->size());
        render = std::make_unique<render::RenderSystem>(renderer.get());
        render->rasterize = false;
        render->add_layer(&world);
        render->add_layer(&canvases);
        engine().add_subsystem(render.get());
        engine().add_subsystem(&events);
        // The supervisor's scenes open as after the code: without it "DataScene" sends the
        // game back to its start scene, and the open measured nothing.
        entry::open_supervisor_scenes_without_code(true);
    }
    ~HeadlessGame() {
        engine().remove_subsystem(&events);
        engine().remove_subsystem(render.get());
    }
    engine::Engine& engine() { return *runtime->engine; }
};

int data_screen_open(const fs::path& folder, int fd) {
    HeadlessGame game(folder);
    const auto begin = Clock::now();
    game.engine().load_scene_now("DataScene");
    game.engine().step(kFrame);
    bench::write_figure(fd, "open_ms", ms_since(begin));
    return 0;
}

/// Frames drawn while a job of the data screen runs: the longest, and how many.
struct JobFrames {
    engine::Engine& engine;
    double longest = 0;
    long frames = 0;
    void frame() {
        const auto begin = Clock::now();
        engine.step(kFrame);
        longest = std::max(longest, ms_since(begin));
        ++frames;
    }
};

/// Touches the buttons of `presses` on the data screen, the last one starting `job`, then
/// draws frames until the job has ended; the job's time from the last touch and its frames.
int data_screen_job(const fs::path& folder, int fd, const std::vector<std::string>& presses,
                    const std::string& job) {
    HeadlessGame game(folder);
    engine::Engine& e = game.engine();
    e.load_scene_now("DataScene");
    e.step(kFrame);
    JobFrames frames{e};
    app::ScriptRunner touches(e, [&] { frames.frame(); });
    const auto press = [&](const std::string& step) {
        const app::ScriptRunner::Result done = touches.run_line(step);
        if (!done.ok) std::fprintf(stderr, "bench_scale: %s: %s\n", step.c_str(), done.error.c_str());
        return done.ok;
    };
    for (std::size_t k = 0; k + 1 < presses.size(); ++k)
        if (!press(presses[k])) return 3;
    const auto begin = Clock::now();
    if (!press(presses.back())) return 3;
    // The job goes on after the touch: frames are drawn until it ends.
    while (e.jobs().ended_tries(job) == 0 && ms_since(begin) < kEraseTimeoutSeconds * 1000) frames.frame();
    bench::write_figure(fd, "job_ms", ms_since(begin));
    bench::write_figure(fd, "longest_frame_ms", frames.longest);
    bench::write_figure(fd, "frames", static_cast<double>(frames.frames));
    if (e.jobs().undone().empty()) return 0;
    // Why the job was not done: the game's own last lines.
    const auto& lines = game.runtime->log.lines();
    for (std::size_t k = lines.size() > 12 ? lines.size() - 12 : 0; k < lines.size(); ++k)
        std::fprintf(stderr, "bench_scale: %s\n", lines[k].c_str());
    return 4;
}

int erase_all(const fs::path& folder, int fd) {
    return data_screen_job(folder, fd, {"click OpenErasePanel", "click ResAllPrefs"}, "erase-all");
}

int withdraw_first(const fs::path& folder, int fd) {
    return data_screen_job(folder, fd, {"click WithdrawParticipant", "click WithdrawConfirm"}, "withdrawal");
}

struct Figure {
    std::string text;  // median and peak memory, or how it ended
};

std::string format(const char* pattern, double a, double b = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

/// Runs a cost `runs` times; the median of its figure `name` (or of the wall time when
/// empty), with the peak memory of the last run.
template <typename Run>
std::string measure(int runs, const std::string& name, Run run, const char* extra_name = nullptr) {
    std::vector<double> values, extras;
    double rss = 0;
    for (int i = 0; i < runs; ++i) {
        const bench::ChildOutcome outcome = run();
        if (!outcome.ok)
            return outcome.ending +
                   format(" after %.2f s, peak %.0f MB", outcome.wall_ms / 1000,
                          std::max(outcome.peak_rss_mb, outcome.figures.count("game_peak_rss_mb")
                                                            ? outcome.figures.at("game_peak_rss_mb")
                                                            : 0.0));
        values.push_back(name.empty() ? outcome.wall_ms : outcome.figures.at(name));
        if (extra_name) extras.push_back(outcome.figures.at(extra_name));
        rss = outcome.figures.count("game_peak_rss_mb") ? outcome.figures.at("game_peak_rss_mb")
                                                        : outcome.peak_rss_mb;
    }
    std::string text = format("%.3f s", bench::median(values) / 1000);
    if (extra_name)
        text += format(" (longest frame %.0f ms, worst of the runs %.0f ms)", bench::median(extras),
                       *std::max_element(extras.begin(), extras.end()));
    return text + format(", peak %.0f MB", rss);
}

void copy_store(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy_file(from / "prefs.sqlite3", to / "prefs.sqlite3");
}

using Row = void (*)(const char*, const std::string&);

// --commands: only the commands' costs (dump, exports, import), for comparing builds.
bool commands_only = false;

void report_commands(const fs::path& store, const fs::path& work, const std::string& data, int runs,
                     std::size_t cap, const std::string& program, Row row) {
    const fs::path empty = cache_folder() / "work-import";
    copy_store(store, work);
    if (!commands_only) {
        const bool window = std::getenv("DISPLAY") != nullptr;
        bench::ExecRequest start{.arguments = {"--scene", "Entry", "--seconds", "0.1", "--data-dir", data},
                                 .window = window,
                                 .wait_for_line = "render: first frame presented"};
        if (!window) start.arguments.insert(start.arguments.begin(), "--headless");
        row(window ? "start to first frame (window)" : "start to exit (headless, no display)",
            measure(runs, window ? "line_ms" : "", [&] { return bench::exec_capped(cap, program, start); }));
        row("data screen open", measure(runs, "open_ms", [&] {
                return bench::run_capped(cap, [&](int fd) { return data_screen_open(work, fd); });
            }));
    }
    const std::string dump = (work / "dump.json").string();
    const std::string out = (work / "export.json").string();
    auto command = [&](std::vector<std::string> arguments, std::string stdout_file = "/dev/null") {
        arguments.insert(arguments.end(), {"--data-dir", data});
        return [&, arguments, stdout_file] {
            return bench::exec_capped(
                cap, program, {.arguments = arguments, .stdout_file = stdout_file, .wait_for_line = {}});
        };
    };
    row("prefs dump", measure(runs, "", command({"prefs", "dump"}, dump)));
    row("export --format json", measure(runs, "", command({"export", "--format", "json", "--out", out})));
    row("export --events --format json",
        measure(runs, "", command({"export", "--events", "--format", "json", "--out", out})));
    row("export --plays --format json",
        measure(runs, "", command({"export", "--plays", "--format", "json", "--out", out})));
    fs::remove(out);
    const bool dumped = fs::exists(dump) && fs::file_size(dump) > 2;
    // Without a dump the file is written from the store's table, as the dump would be.
    if (!dumped && !bench::scale::write_keys_as_json(work / "prefs.sqlite3", dump))
        throw std::runtime_error("cannot write " + dump);
    row(dumped ? "prefs import (the dump)" : "prefs import (the keys, as a dump)", measure(runs, "", [&] {
            copy_store(work, empty);
            fs::remove(empty / "prefs.sqlite3");
            return bench::exec_capped(
                cap, program,
                {.arguments = {"prefs", "import", dump, "--data-dir", empty.string()}, .wait_for_line = {}});
        }));
    fs::remove_all(empty);
    fs::remove(dump);
}

void report_jobs(const fs::path& store, const fs::path& work, int runs, std::size_t cap, Row row) {
    // Last: they change the copy, so each run works on a fresh one.
    row("withdrawal of one child (\"Çıkar\")",
        measure(
            runs, "job_ms",
            [&] {
                copy_store(store, work);
                return bench::run_capped(cap, [&](int fd) { return withdraw_first(work, fd); });
            },
            "longest_frame_ms"));
    row("\"Kayıtları Sil\" (erase-all)", measure(
                                             runs, "job_ms",
                                             [&] {
                                                 copy_store(store, work);
                                                 return bench::run_capped(
                                                     cap, [&](int fd) { return erase_all(work, fd); });
                                             },
                                             "longest_frame_ms"));
}

void report_store(long records, std::size_t events, int runs, bool prepare_only, bool jobs_only) {
    const std::size_t cap = memory_cap_mb();
    const std::string program = executable();
    const auto build_begin = Clock::now();
    const fs::path store = bench::scale::cached_store(cache_folder(), program, records, events);
    std::printf("\n%ld records, %zu events each (store %.0f MB, ready in %.1f s)\n", records, events,
                double(fs::file_size(store / "prefs.sqlite3")) / 1e6, ms_since(build_begin) / 1000);
    if (prepare_only) return;
    const fs::path work = cache_folder() / "work";
    const std::string data = work.string();
    const auto row = [](const char* cost, const std::string& figure) {
        std::printf("  %-34s %s\n", cost, figure.c_str());
        std::fflush(stdout);
    };
    if (!jobs_only) report_commands(store, work, data, runs, cap, program, row);
    if (!commands_only) report_jobs(store, work, runs, cap, row);
    fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    bool million = false;
    bool prepare_only = false;
    bool jobs_only = false;
    int runs = 3;
    long only = 0;
    std::size_t events = 160;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--million") {
            million = true;
        } else if (a == "--commands") {
            commands_only = true;
        } else if (a == "--prepare") {
            prepare_only = true;
        } else if (a == "--jobs") {
            jobs_only = true;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--events" && i + 1 < argc) {
            events = std::strtoul(argv[++i], nullptr, 10);
        } else if (a == "--records" && i + 1 < argc) {
            only = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: bench_scale [--million] [--runs N] [--records N [--events E]] [--prepare] "
                         "[--commands] [--jobs]\n");
            return 2;
        }
    }
    // The window run keeps the display; the in-process game and the commands need none.
    std::printf("stores in %s; memory cap %zu MB per cost; median of %d runs\n", cache_folder().c_str(),
                memory_cap_mb(), runs);
    try {
        if (only > 0) {
            report_store(only, events, runs, prepare_only, jobs_only);
        } else {
            report_store(10'000, 160, runs, prepare_only, jobs_only);
            report_store(100'000, 160, runs, prepare_only, jobs_only);
            if (million) report_store(1'000'000, 16, runs, prepare_only, jobs_only);
        }
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "bench_scale: %s\n", problem.what());
        return 1;
    }
    return 0;
}
