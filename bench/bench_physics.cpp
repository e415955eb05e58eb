// Cost of one fixed physics step as the games use it, event dispatch and the engine's
// fixed_update pass included: the Shapes board (floor, four walls, three trigger holes and
// one to three steered shapes) and the Throwing range (thirty static targets and one
// tween-moved kinematic throwable flying through them).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"

namespace {

// One benchmark pass runs this many steps, so per-step figures must be divided by it. Stepping by
// kDt moves the engine on by one fixed step of time per call.
constexpr int kSteps = 10'000;
constexpr float kDt = engine::Engine::kFixedStep;

/// An engine with its services in a temp folder, and its physics.
struct BenchWorld {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("oyunlab-bench-physics-" + std::to_string(::getpid()));
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::FixedClock clock;
    engine::Random random{1};
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> physics;

    // Physics is built on a reference to the engine and comes last; the destructor goes the other
    // way and closes the preferences before their folder is deleted.
    BenchWorld() {
        std::filesystem::create_directories(folder);
        log.set_echo(engine::Log::Echo::Off);
        prefs = engine::PrefsStore::open(folder / "prefs.sqlite", log);
        files = std::make_unique<engine::Files>(folder, log);
        engine = std::make_unique<engine::Engine>(engine::Services{
            .log = &log, .prefs = prefs.get(), .clock = &clock, .random = &random, .files = files.get()});
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
    }
    ~BenchWorld() {
        physics.reset();
        engine.reset();
        prefs.reset();
        std::filesystem::remove_all(folder);
    }
};

/// Counts the enter events a body hears.
struct EnterCounter : engine::Component {
    // Points to a counter in the benchmark function, which outlives the world. It must be set
    // right after the component is added, as the handlers use it unchecked. Where both partners of
    // a contact carry a counter, one meeting can add two.
    int* enters = nullptr;
    void on_trigger_enter(engine::GameObject&) override { ++*enters; }
    void on_collision_enter(const engine::Collision&) override { ++*enters; }
};

/// Pushes its shape round the board as a child on the joystick would.
struct CircleSteer : engine::Component {
    engine::Rigidbody* body = nullptr;
    float phase = 0;
    // The object needs a Rigidbody: fixed_update() uses the result without a check.
    void start() override { body = object().get<engine::Rigidbody>(); }
    void fixed_update() override {
        // The phase is in radians and grows by 0.7 per simulated second, so the push, always of
        // strength 6, goes once round in about 9 seconds.
        phase += kDt * 0.7f;
        body->add_force({std::cos(phase) * 6, 0, std::sin(phase) * 6});
    }
};

void build_board(engine::Scene& scene, int shapes, int* enters) {
    // These objects get a collider but no Rigidbody, so they stay where they are. The floor's top
    // lies at y 0 and its edges at 5, exactly where the walls' inner faces stand (5.25 - 0.25).
    // The walls are 11 long, so the corners are closed.
    auto solid = [&](const char* name, engine::Vec3 at, engine::Vec3 size) {
        scene.create(name, at).add<engine::BoxCollider>().size = size;
    };
    solid("Floor", {0, -0.5f, 0}, {10, 1, 10});
    solid("WallN", {0, 0.5f, 5.25f}, {11, 1, 0.5f});
    solid("WallS", {0, 0.5f, -5.25f}, {11, 1, 0.5f});
    solid("WallE", {5.25f, 0.5f, 0}, {0.5f, 1, 11});
    solid("WallW", {-5.25f, 0.5f, 0}, {0.5f, 1, 11});
    const char* holes[] = {"kare", "ucgen", "yuvarlak"};
    for (int i = 0; i < 3; ++i) {
        auto& hole = scene.create(holes[i], {-3.0f + 3.0f * i, 0.25f, 3});
        auto& volume = hole.add<engine::BoxCollider>();
        volume.size = {1.2f, 0.5f, 1.2f};
        // As a trigger the hole lets shapes pass through and reports their entry instead of
        // stopping them.
        volume.is_trigger = true;
        hole.add<EnterCounter>().enters = enters;
    }
    for (int i = 0; i < shapes; ++i) {
        auto& shape = scene.create("Shape" + std::to_string(i), {-2.0f + 2.0f * i, 0.5f, -1});
        // Even shapes are boxes with locked rotation, odd ones spheres free to roll; three shapes
        // give box, sphere, box. Both kinds reach 0.4 down from y 0.5 and start 0.1 above the
        // floor.
        if (i % 2 == 0)
            shape.add<engine::BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        else
            shape.add<engine::SphereCollider>().radius = 0.4f;
        auto& body = shape.add<engine::Rigidbody>();
        // Without drag the steady push could build up far more speed.
        body.drag = 1.5f;
        body.freeze_rotation = i % 2 == 0;
        // Different starting phases push the shapes in different directions, so they do not move
        // as one.
        shape.add<CircleSteer>().phase = float(i);
        shape.add<EnterCounter>().enters = enters;
    }
}

void BM_ShapesBoardStep(benchmark::State& state) {
    const int shapes = static_cast<int>(state.range(0));
    int enters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed while the timer is paused; a plain local
        // would be torn down at the end of the loop body, with the timer running.
        auto world_owner = std::make_unique<BenchWorld>();
        BenchWorld& world = *world_owner;
        world.engine->scenes().add("Board", 1,
                                   [&](engine::Scene& scene) { build_board(scene, shapes, &enters); });
        world.engine->load_scene_now("Board");
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world.engine->step(kDt);
        state.PauseTiming();
        world_owner.reset();
        state.ResumeTiming();
    }
    // The rate is steps times passes divided by time, and kInvert turns it into seconds per step.
    // If three passes take 0.6 s in total, that is 0.6 / 30,000 = 20 microseconds.
    state.counters["per_step"] = benchmark::Counter(
        double(kSteps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The counter runs on through all passes, so the division gives the events of one pass.
    state.counters["enters"] = double(enters) / state.iterations();
}
BENCHMARK(BM_ShapesBoardStep)->Arg(1)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

/// Moves its object along z a little every frame, as the throw tween does, and starts over.
struct Fly : engine::Component {
    void update() override {
        // From -2 it takes 94 frames to reach 12.1 and one more to return, so 10,000 steps make
        // about 105 flights. A move of 0.15 is half a target's depth of 0.3, so the object cannot
        // jump over one.
        auto& p = transform().local_position;
        p.z = p.z > 12 ? -2 : p.z + 0.15f;
    }
};

// Six columns by five rows, with the depth going 6, 7, 8 across the columns. The object flies
// along x 0, y 0 with radius 0.3 and so touches the two middle columns in the second and third
// rows: four targets a flight. Only targets carry a counter.
void build_range(engine::Scene& scene, int* enters) {
    for (int i = 0; i < 30; ++i) {
        auto& target = scene.create("Target" + std::to_string(i),
                                    {-3.0f + (i % 6) * 1.2f, -1.0f + (i / 6) * 0.6f, 6.0f + (i % 3)});
        target.add<engine::BoxCollider>().size = {1, 0.5f, 0.3f};
        target.add<EnterCounter>().enters = enters;
    }
    auto& thrown = scene.create("Object", {0, 0, -2});
    thrown.add<engine::SphereCollider>().radius = 0.3f;
    // Kinematic, so Fly sets its position and forces do not.
    thrown.add<engine::Rigidbody>().is_kinematic = true;
    thrown.add<Fly>();
}

void BM_ThrowingRangeStep(benchmark::State& state) {
    int enters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world_owner = std::make_unique<BenchWorld>();
        BenchWorld& world = *world_owner;
        world.engine->scenes().add("Range", 1, [&](engine::Scene& scene) { build_range(scene, &enters); });
        world.engine->load_scene_now("Range");
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world.engine->step(kDt);
        state.PauseTiming();
        world_owner.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] = benchmark::Counter(
        double(kSteps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["enters"] = double(enters) / state.iterations();
}
BENCHMARK(BM_ThrowingRangeStep)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The engine alone on the same board, without physics, to tell the two costs apart.
void BM_BoardFrameWithoutPhysics(benchmark::State& state) {
    int enters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world_owner = std::make_unique<BenchWorld>();
        BenchWorld& world = *world_owner;
        // Physics is removed before the board is loaded, so no collider or body of the board ever
        // reaches it. The scene has three shapes; compare the result with BM_ShapesBoardStep/3,
        // whose extra time per step is the cost of physics.
        world.physics.reset();
        world.engine->scenes().add("Board", 1, [&](engine::Scene& scene) { build_board(scene, 3, &enters); });
        world.engine->load_scene_now("Board");
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world.engine->step(kDt);
        state.PauseTiming();
        world_owner.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] = benchmark::Counter(
        double(kSteps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BoardFrameWithoutPhysics)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
