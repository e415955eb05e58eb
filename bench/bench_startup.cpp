// Start-up and memory, headless at 1280x800:
//   StartToFirstFrame   services, store, settings, engine and every scene, the renderer,
//                       "Entry" loaded and its first frame drawn (in process, fresh data folder)
//   ProcessFirstFrame   the real executable from exec to exit after one frame of "Entry"
//                       headless (which builds the frame's lists but draws no pixels)
//   WindowFirstFrame    the real executable in a window (DISPLAY set; skipped otherwise),
//                       from fork to its "render: first frame presented" line, on a fresh
//                       data folder; ...ExistingFolder on the folder of an earlier run;
//                       ...MachineAudio with SDL's own choice of audio driver (on a machine
//                       without a sound card its open fails) instead of the dummy one
//   VisitPeakRss        the real executable playing a whole visit (--autoplay): its peak
//                       resident memory from getrusage
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "app/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"

namespace {

using bench::fresh_folder;

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto folder = fresh_folder("oyunlab-bench-startup");
        const auto begin = std::chrono::steady_clock::now();
        {
            app::Runtime runtime(folder, engine::Log::Echo::Off);
            engine::Engine& e = *runtime.engine;
            auto renderer =
                render::Renderer::create({.width = 1280, .height = 800, .headless = true}, runtime.log);
            e.input().set_screen_size(renderer->size());
            render::RenderSystem render(renderer.get());
            render::WorldLayer world;
            ui::CanvasLayer canvases;
            render.add_layer(&world);
            render.add_layer(&canvases);
            ui::EventSystem events;
            engine::PhysicsWorld physics(e);
            e.add_subsystem(&render);
            e.add_subsystem(&events);
            e.load_scene_now("Entry");
            e.step(1.0f / 60);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
            e.remove_subsystem(&events);
            e.remove_subsystem(&render);
        }
        std::filesystem::remove_all(folder);
    }
}

std::string executable() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "oyunlab").string();
}

struct ChildRun {
    int exit_code = -1;
    long peak_rss_kb = 0;
};

/// Runs the executable to its end.
ChildRun run_child(const std::vector<std::string>& arguments, bool window = false) {
    const pid_t child = fork();
    if (child == 0) {
        if (window)
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        const std::string path = executable();
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

void BM_ProcessFirstFrame(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        const auto folder = fresh_folder("oyunlab-bench-process");
        const ChildRun run = run_child(
            {"--headless", "--scene", "Entry", "--seconds", "0.016", "--data-dir", folder.string()});
        if (run.exit_code != 0) state.SkipWithError("the executable failed");
        rss = run.peak_rss_kb;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024;
}

/// Milliseconds from fork to the executable's "render: first frame presented" line, in a
/// window; negative when the line never came.
double window_first_frame_ms(const std::filesystem::path& folder, bool machine_audio = false) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]), close(out[1]);
        unsetenv("SDL_VIDEODRIVER");
        if (machine_audio)
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string path = executable();
        const std::string data = folder.string();
        execl(path.c_str(), path.c_str(), "--scene", "Entry", "--seconds", "0.1", "--data-dir", data.c_str(),
              nullptr);
        _exit(127);
    }
    close(out[1]);
    double ms = -1;
    std::string seen;
    char buffer[4096];
    for (ssize_t n; ms < 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find("render: first frame presented") != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ms;
}

/// Every run in a window, on a fresh data folder (the store is created) or on the one an
/// earlier run left (the store is opened).
void window_first_frames(benchmark::State& state, bool fresh, bool machine_audio = false) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (set DISPLAY, for example to an Xvfb server)");
        return;
    }
    const auto kept = fresh_folder("oyunlab-bench-window-kept");
    if (!fresh && window_first_frame_ms(kept) < 0) {
        state.SkipWithError("the executable presented no frame");
        return;
    }
    for (auto _ : state) {
        const auto folder = fresh ? fresh_folder("oyunlab-bench-window") : kept;
        const double ms = window_first_frame_ms(folder, machine_audio);
        if (ms < 0) {
            state.SkipWithError("the executable presented no frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::filesystem::remove_all(kept);
}

void BM_WindowFirstFrame(benchmark::State& state) {
    window_first_frames(state, true);
}

void BM_WindowFirstFrameExistingFolder(benchmark::State& state) {
    window_first_frames(state, false);
}

void BM_WindowFirstFrameMachineAudio(benchmark::State& state) {
    window_first_frames(state, true, true);
}

void BM_WindowFirstFrameExistingFolderMachineAudio(benchmark::State& state) {
    window_first_frames(state, false, true);
}

void BM_VisitPeakRss(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        const auto folder = fresh_folder("oyunlab-bench-visit");
        // The demo's supervisor code, so that the visit reaches the data screen and its report.
        std::FILE* settings = std::fopen((folder / "oyunlab.toml").c_str(), "w");
        std::fputs("supervisor_codes = [\"Deneme\", \"deneme\"]\n", settings);
        std::fclose(settings);
        const ChildRun run = run_child({"--headless", "--autoplay", "--data-dir", folder.string()});
        rss = run.peak_rss_kb;
        // A visit that stops early still used its memory; the exit code tells whether it ended well.
        state.counters["exit_code"] = run.exit_code;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024;
}

BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ProcessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WindowFirstFrameExistingFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WindowFirstFrameMachineAudio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WindowFirstFrameExistingFolderMachineAudio)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_VisitPeakRss)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_headless(argc, argv);
}
