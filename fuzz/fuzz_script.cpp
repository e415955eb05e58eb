// The script reader: any script runs step by step on a small headless scene (a button, an
// input field, a drop-down) without a crash; every step either succeeds or says why, and
// waiting never outlasts its frame budget.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace {

// Longer scripts are cut here; a wait of hours would otherwise run for hours.
constexpr int kFrameBudget = 2000;
constexpr float kFrame = 1.0f / 60.0f;

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// What outlives the inputs: the data folder and its store (opening SQLite per input is slow).
struct Shared {
    std::filesystem::path dir = make_dir();
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    std::unique_ptr<engine::Files> files;
    engine::FixedClock clock;

    Shared() {
        log.set_echo(engine::Log::Echo::Off);
        prefs = engine::PrefsStore::open(dir / "prefs.sqlite3", log);
        files = std::make_unique<engine::Files>(dir, log);
    }
    ~Shared() {
        prefs.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static std::filesystem::path make_dir() {
        std::string name = (std::filesystem::temp_directory_path() / "oyunlab-fuzz-script-XXXXXX").string();
        require(mkdtemp(name.data()) != nullptr, "a temp data folder can be made");
        return name;
    }
};

Shared& shared() {
    static Shared instance;
    return instance;
}

void build_form(engine::Scene& scene) {
    auto& canvas = ui::canvas(scene);
    ui::button(scene, canvas, "Go", ui::anchor_center({-500, 0}, {300, 150}), "Git").on_click([] {
        engine::current().load_scene("Next");
    });
    ui::input_field(scene, canvas, "inputField", ui::anchor_center({300, 300}, {500, 100}));
    ui::dropdown(scene, canvas, "dAge", ui::anchor_center({300, 100}, {300, 100}), {"-", "3", "4", "5"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Shared& s = shared();
    s.log.clear();
    engine::Random random(1);
    // A fresh engine per input: a "quit" step stays quit for the rest of an engine's life.
    engine::Engine engine(engine::Services{
        .log = &s.log, .prefs = s.prefs.get(), .clock = &s.clock, .random = &random, .files = s.files.get()});
    ui::EventSystem events;
    engine.add_subsystem(&events);
    engine.scenes().add("Form", 0, build_form);
    engine.scenes().add("Next", 1, [](engine::Scene& scene) { scene.create("Menu"); });
    engine.load_scene_now("Form");

    int frames = 0;
    app::ScriptRunner runner(engine, [&] {
        if (++frames > kFrameBudget) engine.quit();
        engine.step(kFrame);
    });

    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= script.size() && !engine.quit_requested()) {
        auto end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(start, end - start);
        const int before = frames;
        const app::ScriptRunner::Result result = runner.run_line(line);
        require(result.ok == result.error.empty(), "a step fails exactly when it says why");
        require(!result.quit || engine.quit_requested(), "a quit step quits");
        // A step may run its own frames, but a budget-stopped engine stops them (a tap still ends).
        require(frames - before <= kFrameBudget + 4, "a step stops at the frame budget");
        start = end + 1;
    }
    engine.remove_subsystem(&events);
    return 0;
}
