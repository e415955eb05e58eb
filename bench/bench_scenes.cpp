// Every registered scene in a world like the game loop's (renderer, 3D and UI layers,
// event system, physics), headless at 1280x800 unless told otherwise:
//   Load/NAME        loading the scene and its first frame, without drawing pixels
//   Frame/NAME       one frame: update and draw-list building (no rasterizer)
//   FullFrame/NAME   one frame drawn into pixels; beside it, in the same run, a plain SDL2
//                    program drawing a comparable frame of its own (PlainFrame.h: as many
//                    quads, texts and triangles of the same sizes, made again whenever the
//                    scene's frame has other items, its quads moved and turned as the
//                    scene's are each frame): plain_*_ms, and vs_plain
//                    (medians) and vs_plain_mean (means), the ratios of the process times
// Frames report the CPU time of a frame on the benchmark's thread (median_cpu_ms, and
// mean_cpu_ms and worst_cpu_ms, which the median hides) and of the whole process
// (process_*_ms: a GL driver such as Mesa's llvmpipe rasterizes on threads of its own, and
// finishes a frame when it is presented). The scene is loaded again every 5 s of game time,
// so a scene that moves on by itself is still the one measured; the frame after a reload
// is not counted (Load/ measures it).
//
// OYUNLAB_BENCH_SIZE=WxH sets the drawing area; OYUNLAB_BENCH_WINDOW=1 draws into a real
// window (a display is needed) with the SDL render driver that SDL_RENDER_DRIVER names
// ("software", "opengl"), without vsync. With "software", SDL presents the picture through a
// GL texture when it can; SDL_FRAMEBUFFER_ACCELERATION=0 presents it straight to the window,
// as the game does when no GPU renderer can be made. OYUNLAB_BENCH_PLAIN=0 leaves the plain program out
// (a GL driver rasterizing on threads would count its frames in process_cpu_ms).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "PlainFrame.h"
#include "app/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kReloadFrames = 300;

using bench::cpu_ms;
using bench::median;

double mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
    state.counters["median_" + name] = median(values);
    state.counters["mean_" + name] = mean(values);
    state.counters["worst_" + name] = worst(values);
}

bool window_mode() {
    const char* window = std::getenv("OYUNLAB_BENCH_WINDOW");
    return window && std::string(window) == "1";
}

render::RendererSettings bench_settings() {
    render::RendererSettings settings{
        .width = 1280, .height = 800, .headless = !window_mode(), .vsync = false};
    if (const char* size = std::getenv("OYUNLAB_BENCH_SIZE"))
        std::sscanf(size, "%dx%d", &settings.width, &settings.height);
    return settings;
}

struct HeadlessGame {
    std::filesystem::path folder;
    std::unique_ptr<app::Runtime> runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::RenderSystem> render;
    render::WorldLayer world;
    ui::CanvasLayer canvases;
    ui::EventSystem events;
    std::unique_ptr<engine::PhysicsWorld> physics;

    explicit HeadlessGame(bool rasterize) {
        // One folder per process: runs at several sizes may go side by side.
        folder = bench::fresh_folder("oyunlab-bench-scenes");
        runtime = std::make_unique<app::Runtime>(folder, engine::Log::Echo::Off);
        renderer = render::Renderer::create(bench_settings(), runtime->log);
        engine().input().set_screen_size(renderer->size());
        render = std::make_unique<render::RenderSystem>(renderer.get());
        render->rasterize = rasterize;
        render->add_layer(&world);
        render->add_layer(&canvases);
        physics = std::make_unique<engine::PhysicsWorld>(engine());
        engine().add_subsystem(render.get());
        engine().add_subsystem(&events);
    }
    ~HeadlessGame() {
        engine().remove_subsystem(&events);
        engine().remove_subsystem(render.get());
        physics.reset();
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
    engine::Engine& engine() { return *runtime->engine; }
};

// Every row carries the same counters, NaN where its benchmark does not measure one: the CSV
// format takes one set of columns for the whole run and aborts on a row with others.
constexpr const char* kCounters[] = {"layer_redraws", "from_layer",     "drawn",        "static_screens",
                                     "median_cpu_ms", "process_cpu_ms", "plain_cpu_ms", "vs_plain"};

void name_unmeasured_counters(benchmark::State& state) {
    for (const char* name : kCounters)
        if (state.counters.find(name) == state.counters.end())
            state.counters[name] = std::numeric_limits<double>::quiet_NaN();
}

void load(benchmark::State& state, const std::string& scene) {
    HeadlessGame game(false);
    for (auto _ : state) {
        game.engine().load_scene_now(scene);
        game.engine().step(kFrame);
    }
    name_unmeasured_counters(state);
}

void frames(benchmark::State& state, const std::string& scene, bool rasterize) {
    HeadlessGame game(rasterize);
    game.engine().load_scene_now(scene);
    for (int i = 0; i < 10; ++i) game.engine().step(kFrame);  // warm the caches
    std::vector<double> cpu, process, plain_process;
    const render::RendererSettings settings = bench_settings();
    std::unique_ptr<bench::PlainFrame> plain;
    const char* with_plain = std::getenv("OYUNLAB_BENCH_PLAIN");
    const bool with_plain_frame = rasterize && !(with_plain && std::string(with_plain) == "0");
    // The plain program's frame follows the scene's as it changes (cards dealt, a panel
    // shown): made again, untimed, whenever the scene's frame has other items, as such a
    // program would load a new screen's pictures once.
    std::pair<std::size_t, std::size_t> plain_shape{0, 0};
    auto follow_scene = [&] {
        const render::DrawList& list = game.render->last_list();
        const std::pair shape{list.commands.size(), list.vertices.size()};
        if (!with_plain_frame) return;
        if (plain && shape == plain_shape) return plain->follow(list);
        plain.reset();
        plain =
            std::make_unique<bench::PlainFrame>(settings.width, settings.height, !settings.headless, list);
        plain_shape = shape;
    };
    follow_scene();
    int since_load = 0;
    for (auto _ : state) {
        if (++since_load == kReloadFrames) {
            state.PauseTiming();
            game.engine().load_scene_now(scene);
            game.engine().step(kFrame);
            since_load = 0;
            state.ResumeTiming();
        }
        const double begin = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
        const double process_begin = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
        game.engine().step(kFrame);
        cpu.push_back(cpu_ms(CLOCK_THREAD_CPUTIME_ID) - begin);
        process.push_back(cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - process_begin);
        if (with_plain_frame) {
            state.PauseTiming();
            follow_scene();
            state.ResumeTiming();
            const double plain_begin = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
            plain->draw();
            plain_process.push_back(cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - plain_begin);
        }
    }
    const auto& drawn = game.renderer->last_frame();
    state.counters["layer_redraws"] = double(drawn.layer_redraws);
    state.counters["from_layer"] = double(drawn.from_layer);
    state.counters["drawn"] = double(drawn.drawn);
    state.counters["static_screens"] = drawn.static_screens;
    report(state, "cpu_ms", cpu);
    report(state, "process_ms", process);
    if (plain) {
        report(state, "plain_ms", plain_process);
        state.counters["plain_quads"] = double(plain->quads());
        state.counters["vs_plain"] = median(plain_process) > 0 ? median(process) / median(plain_process) : 0;
        state.counters["vs_plain_mean"] = mean(plain_process) > 0 ? mean(process) / mean(plain_process) : 0;
    }
    name_unmeasured_counters(state);
}

std::vector<std::string> scene_names() {
    HeadlessGame game(false);
    std::vector<std::string> names;
    for (const auto& entry : game.engine().scenes().entries()) names.push_back(entry.name);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (!window_mode()) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const std::string& name : scene_names()) {
        benchmark::RegisterBenchmark(("Load/" + name).c_str(), [name](benchmark::State& s) { load(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("Frame/" + name).c_str(),
                                     [name](benchmark::State& s) { frames(s, name, false); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(("FullFrame/" + name).c_str(),
                                     [name](benchmark::State& s) { frames(s, name, true); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
