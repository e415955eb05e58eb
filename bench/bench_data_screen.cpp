// The data screen with many session records, headless at 1280x800 in a world like the game
// loop's (renderer, UI layer, event system), drawing lists built but no pixels:
//   Open/N    loading "DataScene" and its first frame (rows filled, report file written)
//   Leave/N   unloading it (loading an empty scene)
//   Scroll/N  one frame while the list scrolls by a row each frame: update and draw lists
// Each reports the median CPU time in median_cpu_ms, N = number of records.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "app/Runtime.h"
#include "entry/SupervisorPass.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "reports/RecordList.h"

namespace {

// Each benchmark builds one DataScreenGame, which fills its store and then puts a renderer, a UI
// layer and an event system on the engine. Its open() and leave() load a scene and return the CPU
// time that took, while the scroll benchmark times engine steps itself. Those samples, not the
// library's own timings, give median_cpu_ms. Opening and leaving have to alternate, since each
// prepares the state that the other one measures.
constexpr float kFrame = 1.0f / 60;

// Counts the calling thread only, so waiting and work done on other threads stay out of the
// figures.
double thread_cpu_ms() {
    return bench::cpu_ms(CLOCK_THREAD_CPUTIME_ID);
}

/// A headless game whose store holds `records` played records with long-ish texts.
struct DataScreenGame {
    std::filesystem::path folder;
    std::unique_ptr<app::Runtime> runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::RenderSystem> render;
    ui::CanvasLayer canvases;
    ui::EventSystem events;

    explicit DataScreenGame(int records) {
        folder = bench::fresh_folder("oyunlab-bench-data-screen");
        runtime = std::make_unique<app::Runtime>(folder, engine::Log::Echo::Off);
        fill(records);
        renderer = render::Renderer::create({.width = 1280, .height = 800, .headless = true}, runtime->log);
        engine().input().set_screen_size(renderer->size());
        render = std::make_unique<render::RenderSystem>(renderer.get());
        render->rasterize = false;
        render->add_layer(&canvases);
        engine().add_subsystem(render.get());
        engine().add_subsystem(&events);
        // The scene that leave() loads. Its callback does nothing, so it adds no work of its own
        // to the time measured there.
        engine().scenes().add("Empty", 900, [](engine::Scene&) {});
    }
    // The engine was given plain pointers to both subsystems, so they are removed, last added
    // first, while it still exists. The runtime goes before the folder, because its data lives
    // there.
    ~DataScreenGame() {
        engine().remove_subsystem(&events);
        engine().remove_subsystem(render.get());
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
    engine::Engine& engine() { return *runtime->engine; }

    // Gathers 13 keys for each record, numbered from 1, plus "Session" with the count, and imports
    // them in one call: 10,000 records make 130,001 keys. The values vary with n: record 301 gets
    // the age "7" (3 + 301 % 11) and 1 for each of its six results (301 % 300).
    void fill(int records) {
        engine::PrefsStore::Snapshot keys{{"Session", records}};
        for (int n = 1; n <= records; ++n) {
            const std::string s = std::to_string(n);
            keys["SessionNumber" + s] = n;
            keys["PlayerName" + s] = "Öğrenci " + s;
            keys["PlayerInfo" + s] =
                "Sınıf " + std::to_string(n % 30) + ", sabah grubu, öğretmeni Ayşe Hanım";
            keys["PlayerSex" + s] = std::string(n % 2 ? "Kız" : "Erkek");
            keys["PlayerAge" + s] = std::to_string(3 + n % 11);
            for (const char* prefix : {"True", "Wrong", "Time", "ShapesTrue", "ShapesWrong", "ShapesTime"})
                keys[prefix + s] = n % 300;
            keys["CardsFinished" + s] = std::string("Tamamlandi");
            keys["ShapesNotFinished" + s] = std::string("Tamamlanmadi");
        }
        runtime->prefs->import(keys);
    }

    double open() {
        const double begin = thread_cpu_ms();
        entry::open_supervisor_scenes_without_code(true);  // the screen's cost, not the code's
        engine().load_scene_now("DataScene");
        engine().step(kFrame);
        return thread_cpu_ms() - begin;
    }
    // No step follows the load, so only the work done inside load_scene_now counts.
    double leave() {
        const double begin = thread_cpu_ms();
        engine().load_scene_now("Empty");
        return thread_cpu_ms() - begin;
    }
};

void BM_Open(benchmark::State& state) {
    DataScreenGame game(static_cast<int>(state.range(0)));
    std::vector<double> cpu;
    for (auto _ : state) {
        cpu.push_back(game.open());
        // Leaving is needed before the next open but must not count in the library's own time
        // either.
        state.PauseTiming();
        game.leave();
        state.ResumeTiming();
    }
    state.counters["median_cpu_ms"] = bench::median(cpu);
}

void BM_Leave(benchmark::State& state) {
    DataScreenGame game(static_cast<int>(state.range(0)));
    std::vector<double> cpu;
    for (auto _ : state) {
        state.PauseTiming();
        game.open();
        state.ResumeTiming();
        cpu.push_back(game.leave());
    }
    state.counters["median_cpu_ms"] = bench::median(cpu);
}

void BM_Scroll(benchmark::State& state) {
    DataScreenGame game(static_cast<int>(state.range(0)));
    game.open();
    // The list is looked up in the open scene, so open() has to come first.
    auto* list = game.engine().find("RecordList")->get<reports::RecordList>();
    std::vector<double> cpu;
    for (auto _ : state) {
        const float next = list->offset() + list->row_height;
        // Goes back to the top once a whole row no longer fits: with rows of 50 and a maximum of
        // 120 the offsets run 50, 100, 0. The clock starts after this call, so a sample holds the
        // frame alone.
        list->scroll_to(next > list->max_offset() ? 0 : next);
        const double begin = thread_cpu_ms();
        game.engine().step(kFrame);
        cpu.push_back(thread_cpu_ms() - begin);
    }
    state.counters["median_cpu_ms"] = bench::median(cpu);
}

}  // namespace

BENCHMARK(BM_Open)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leave)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::run_headless(argc, argv);
}
