// Frame cost of a busy screen, headless at 1280x800: a UI canvas, 20 meshes and 300
// falling, spinning confetti pieces. "Build" is the update plus the draw lists; "Full"
// adds the software rasterizer. "HiddenPages/N" is the busy screen plus N hidden panels
// of ten labels each: hidden objects should cost the frame nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Moves its piece down and turns it, as confetti does; wraps at the bottom.
class Falling : public engine::Component {
public:
    // Must be set before the first update(), which uses it unchecked; build_busy_scene() does so
    // right after adding the component.
    ui::RectTransform* rect = nullptr;
    float speed = 500, spin = 150;

protected:
    void update() override {
        const float dt = engine::delta_time();
        rect->anchored_position.y -= speed * dt;
        // Adding the full height of 1200, not jumping to 600, keeps the overshoot: at speed 600
        // and 60 frames a second a piece at -595 moves to -605 and then to 595. The pieces stay
        // spread out instead of bunching at the top.
        if (rect->anchored_position.y < -600) rect->anchored_position.y += 1200;
        transform().local_euler.z += spin * dt;
    }
};

// Builds the 3D part first, then the canvas with title and buttons, and the confetti last.
// Positions, colours and speeds are drawn from the engine's random service, which BusyWorld
// creates with a fixed number, so runs get the same scene.
void build_busy_scene(engine::Scene& scene) {
    auto& camera = scene.create("Main Camera", {0, 6, -9});
    camera.tag = "MainCamera";
    camera.transform().local_euler = {32, 0, 0};
    camera.add<render::Camera>();
    auto& board = scene.create("Board", {0, -0.15f, 0});
    board.transform().local_scale = {8, 0.3f, 6};
    board.add<render::MeshRenderer>(render::Primitive::Box, engine::Color{0.5f, 0.8f, 0.4f, 1}).draw_order =
        -1;
    const render::Primitive kinds[] = {render::Primitive::Box, render::Primitive::Sphere,
                                       render::Primitive::Cylinder, render::Primitive::Prism};
    // Nineteen shapes and the board make the twenty meshes. They stand in rows of five: shape 18
    // is in column 3 of row 3, at x 1.5 and z 2.2, and is kinds[2], a cylinder.
    for (int i = 0; i < 19; ++i) {
        auto& shape = scene.create("Shape " + std::to_string(i),
                                   {-3.0f + (i % 5) * 1.5f, 0.5f, -2.0f + (i / 5) * 1.4f});
        shape.transform().local_scale = {0.8f, 0.8f, 0.8f};
        shape.add<render::MeshRenderer>(kinds[i % 4], engine::Color{1, 0.3f + 0.03f * i, 0.2f, 1});
    }

    auto& canvas = ui::canvas(scene);
    ui::panel(scene, canvas, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 120}}, ui::theme().purple,
              36);
    ui::text(scene, canvas, "TitleText", ui::anchor_top({0, -40}, {1600, 80}),
             "Oyun Laboratuvarı — ğüşıöç İĞŞ", 60);
    // Buttons are 110 high and 130 apart, which leaves 20 between them; the last one sits at y
    // -350.
    for (int i = 0; i < 6; ++i)
        ui::button(scene, canvas, "Button " + std::to_string(i),
                   ui::anchor_left({40, 300 - i * 130.0f}, {400, 110}), "Düğme " + std::to_string(i));
    auto& confetti = ui::element(scene, canvas, "Confetti", ui::stretch());
    engine::Random& random = scene.engine().random();
    for (int i = 0; i < 300; ++i) {
        auto& piece = ui::panel(
            scene, confetti, "Piece",
            ui::anchor_center({random.range(-900.0f, 900.0f), random.range(-600.0f, 600.0f)}, {24, 14}),
            {random.range(0.3f, 1.0f), random.range(0.3f, 1.0f), random.range(0.3f, 1.0f), 1});
        // The pieces only decorate, so they should not take pointer hits from the buttons.
        piece.raycast_target = false;
        auto& fall = piece.object().add<Falling>();
        fall.rect = piece.object().get<ui::RectTransform>();
        // At 60 frames a second this is about 7.5 to 10.8 units a frame. The spin may be negative,
        // so pieces turn both ways.
        fall.speed = random.range(450.0f, 650.0f);
        fall.spin = random.range(-200.0f, 200.0f);
    }
}

// Looks the canvas up by name, so it has to run after build_busy_scene(). With no canvas or no
// pages it adds nothing.
void add_hidden_pages(engine::Scene& scene, int pages) {
    engine::GameObject* canvas = scene.find("Canvas");
    if (!canvas || pages == 0) return;
    for (int p = 0; p < pages; ++p) {
        auto& page = ui::panel(scene, *canvas, "Page", ui::stretch(), ui::theme().panel);
        for (int i = 0; i < 10; ++i)
            ui::text(scene, page.object(), "Line", ui::anchor_top({0, -40.0f * i}, {800, 40}), "Satır", 30);
        // The labels are children of the page, so switching off this one object hides all ten with
        // it. 1,000 pages therefore bring 10,000 hidden labels.
        page.object().set_active(false);
    }
}

/// An engine with real services in a temp folder, drawing headless.
struct BusyWorld {
    // The engine receives plain pointers to the log, preferences, clock, random numbers and files,
    // so these must live as long as it does.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "oyunlab-bench-frame";
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::FixedClock clock;
    engine::Random random{7};
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::RenderSystem> system;
    render::WorldLayer world;
    ui::CanvasLayer canvases;
    ui::EventSystem events;

    explicit BusyWorld(bool rasterize, int hidden_pages = 0) {
        log.set_echo(engine::Log::Echo::Off);
        std::filesystem::create_directories(folder);
        prefs = engine::PrefsStore::open(folder / "prefs.sqlite3", log);
        files = std::make_unique<engine::Files>(folder, log);
        engine = std::make_unique<engine::Engine>(engine::Services{
            .log = &log, .prefs = prefs.get(), .clock = &clock, .random = &random, .files = files.get()});
        renderer = render::Renderer::create({.width = 1280, .height = 800, .headless = true}, log);
        system = std::make_unique<render::RenderSystem>(renderer.get());
        // Set before the warm-up frames, so that they take the same path as the measured ones.
        system->rasterize = rasterize;
        system->add_layer(&world);
        system->add_layer(&canvases);
        engine->add_subsystem(system.get());
        engine->add_subsystem(&events);
        // The page count is captured by value because the scene list keeps this function after the
        // constructor has returned.
        engine->scenes().add("Busy", 0, [hidden_pages](engine::Scene& scene) {
            build_busy_scene(scene);
            add_hidden_pages(scene, hidden_pages);
        });
        engine->load_scene_now("Busy");
        for (int i = 0; i < 10; ++i) engine->step(1.0f / 60);  // warm the text and shape caches
    }
    // The drawing system and the events are detached while the engine still exists, and the engine
    // goes before the services it points to. With the error code, a folder that cannot be removed
    // does not throw out of the destructor.
    ~BusyWorld() {
        engine->remove_subsystem(&events);
        engine->remove_subsystem(system.get());
        engine.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

// The world is built and warmed before the loop and so is not timed. The counters are read after
// the last frame; they help tell a slower frame from one that simply draws more.
void run_frames(benchmark::State& state, bool rasterize) {
    BusyWorld busy(rasterize);
    for (auto _ : state) busy.engine->step(1.0f / 60);
    state.counters["triangles"] = static_cast<double>(busy.world.triangle_count());
    state.counters["draw_commands"] = static_cast<double>(busy.system->last_list().commands.size());
}

void BM_FrameUpdateAndDrawLists(benchmark::State& state) {
    run_frames(state, false);
}
void BM_FrameWithSoftwareRasterizer(benchmark::State& state) {
    run_frames(state, true);
}

// Leaves the rasterizer out, since its cost would blur the small differences looked for here.
void BM_FrameWithHiddenPages(benchmark::State& state) {
    BusyWorld busy(false, static_cast<int>(state.range(0)));
    for (auto _ : state) busy.engine->step(1.0f / 60);
}

// Zero pages is the baseline: the closer the other two come to it, the less the hidden objects
// cost.
BENCHMARK(BM_FrameWithHiddenPages)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Each repetition calls the function again and so builds a new BusyWorld. Only the statistics over
// the five are printed.
BENCHMARK(BM_FrameUpdateAndDrawLists)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameWithSoftwareRasterizer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
