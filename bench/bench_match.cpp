// Frame cost of the Shapes game ("Match") headless at 1280x800 with its physics: the
// board, walls, three trigger holes and one shape steered round the board by a changing
// tilt, the UI on top, drawn by the software rasterizer. "GuideShown" is the first four
// seconds, with the guide's video playing in its frame. "ListsOnly" leaves out the
// rasterizer: the game, its physics and the draw lists.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60;

/// The application's engine, physics and drawing on real services in a temp folder.
struct MatchWorld {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("oyunlab-bench-match-" + std::to_string(::getpid()));
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::FixedClock clock;
    engine::Random random{7};
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::RenderSystem> system;
    render::WorldLayer world;
    ui::CanvasLayer canvases;
    ui::EventSystem events;
    float phase = 0;

    explicit MatchWorld(double warm_seconds) {
        log.set_echo(engine::Log::Echo::Off);
        std::filesystem::create_directories(folder);
        prefs = engine::PrefsStore::open(folder / "prefs.sqlite3", log);
        prefs->set_int("Session", 1);
        prefs->set_int("Guide", 1);
        files = std::make_unique<engine::Files>(folder, log);
        engine = std::make_unique<engine::Engine>(engine::Services{
            .log = &log, .prefs = prefs.get(), .clock = &clock, .random = &random, .files = files.get()});
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
        renderer = render::Renderer::create({.width = 1280, .height = 800, .headless = true}, log);
        engine->input().set_screen_size(renderer->size());
        system = std::make_unique<render::RenderSystem>(renderer.get());
        system->add_layer(&world);
        system->add_layer(&canvases);
        engine->add_subsystem(system.get());
        engine->add_subsystem(&events);
        scenes::register_scenes(engine->scenes());
        engine->load_scene_now("Match");
        while (engine->time() < warm_seconds) frame();
    }
    ~MatchWorld() {
        engine->remove_subsystem(&events);
        engine->remove_subsystem(system.get());
        physics.reset();
        engine.reset();
        prefs.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    /// One frame, the device tilted a little further round a circle.
    void frame() {
        phase += kFrame * 0.8f;
        engine->input().set_acceleration({0.2f * std::cos(phase), 0.2f * std::sin(phase), -0.96f});
        engine->step(kFrame);
    }
};

void run_frames(benchmark::State& state, double warm_seconds, bool rasterize = true) {
    MatchWorld match(warm_seconds);
    match.system->rasterize = rasterize;
    for (auto _ : state) match.frame();
    state.counters["triangles"] = static_cast<double>(match.world.triangle_count());
    state.counters["bodies"] = static_cast<double>(match.physics->body_count());
}

void BM_MatchFramePlaying(benchmark::State& state) {
    run_frames(state, 4.5);
}
void BM_MatchFrameGuideShown(benchmark::State& state) {
    run_frames(state, 0.5);
}
void BM_MatchFrameListsOnly(benchmark::State& state) {
    run_frames(state, 4.5, false);
}

BENCHMARK(BM_MatchFramePlaying)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MatchFrameListsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The guide video lasts four seconds: few enough iterations to stay inside it.
BENCHMARK(BM_MatchFrameGuideShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
