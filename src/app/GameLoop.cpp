#include "app/GameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "app/BrowserProbe.h"
#include "app/CommandLine.h"
#include "app/FullScreen.h"
#include "app/GameScreen.h"
#include "app/PageClosing.h"
#include "app/QuitSignals.h"
#include "app/Runtime.h"
#include "app/SaveFailureNotice.h"
#include "app/PageSync.h"
#include "app/SyncWorker.h"
#include "app/ScriptRunner.h"
#include "app/autoplay/PlayContext.h"
#include "app/autoplay/Visit.h"
#include "entry/SupervisorPass.h"
#include "platform/audio/DeferredAudio.h"
#include "platform/audio/MixerAudio.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/input/InputPump.h"
#include "platform/net/HttpClient.h"
#include "research/SyncService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/services/Clock.h"
#include "platform/services/CodeHash.h"
#include "platform/services/Host.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/store/FolderKeeping.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Theme.h"
#include "platform/video/VideoDecoder.h"
#include "scenes/SceneCatalog.h"

namespace app {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // a stall never moves the game by more
// Seconds a scene is shown before its pictures: soon after it opens, and once it is under way.
constexpr double kScreenshotTimes[] = {1.5, 5.0};

/// With --screenshots: pictures of each scene once it has been shown for a while
/// ("NN-Scene.png", then "NN-Scene-later.png" for a scene that lasts).
class SceneShots {
public:
    SceneShots(std::optional<std::filesystem::path> folder, render::RenderSystem& render)
        : folder_(std::move(folder)), render_(render) {}

    void after_frame(engine::Engine& engine) {
        if (!folder_) return;
        if (engine.scene_loads() != load_) {
            load_ = engine.scene_loads();
            shown_since_ = engine.time();
            taken_ = 0;
        }
        if (taken_ >= std::size(kScreenshotTimes) || engine.time() - shown_since_ < kScreenshotTimes[taken_])
            return;
        std::string name = engine.active_scene_name();
        std::replace(name.begin(), name.end(), ' ', '_');
        if (taken_ == 0) ++count_;
        char number[16];
        std::snprintf(number, sizeof number, "%02d", count_);
        const std::string suffix = taken_ == 0 ? "" : "-later";
        render_.request_screenshot(*folder_ / (std::string(number) + "-" + name + suffix + ".png"));
        ++taken_;
    }

private:
    std::optional<std::filesystem::path> folder_;
    render::RenderSystem& render_;
    int load_ = -1;  // the scene load the pictures belong to
    double shown_since_ = 0;
    std::size_t taken_ = 0;
    int count_ = 0;
};

/// --autoplay: with --scene naming a game, plays just that game; otherwise a whole visit.
int run_autoplay(engine::Engine& e, ScriptRunner& runner, const Options& options, engine::Log& log) {
    engine::Random choices(7);  // the same visit every run
    autoplay::PlayContext context{e, runner, choices, log};
    if (!options.scene.empty()) {
        const auto& players = autoplay::players();
        const auto player = players.find(options.scene);
        if (player == players.end()) {
            log.line("autoplay: there is no player for the scene \"" + options.scene + "\"");
            return 2;
        }
        const bool played = player->second(context);
        context.step("wait 1");
        context.step("quit");
        return played ? 0 : 1;
    }
    autoplay::VisitPlan plan;
    // A hash cannot be typed: the code then comes from the command line.
    plan.supervisor_code = options.autoplay_code;
    for (const std::string& code : engine::settings().list("supervisor_codes"))
        if (plan.supervisor_code.empty() && !engine::code_hash::looks_like_hash(code))
            plan.supervisor_code = code;
    if (plan.supervisor_code.empty())
        log.line(
            "autoplay: no supervisor code to type is configured (a plain one in the settings or "
            "--autoplay-code), so the visit ends before the data screen");
    return autoplay::run_visit(context, plan);
}

/// Waits out the rest of a frame when vsync does not, and measures the real frame time.
class FramePacer {
public:
    float next() {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = last_ ? double(now - last_) / double(frequency) : kFrameSeconds;
        if (elapsed < kFrameSeconds - 0.001) {
            SDL_Delay(static_cast<Uint32>((kFrameSeconds - elapsed) * 1000));
            now = SDL_GetPerformanceCounter();
            elapsed = double(now - last_) / double(frequency);
        }
        last_ = now;
        return std::min(static_cast<float>(elapsed), kLongestFrame);
    }

private:
    Uint64 last_ = 0;
};

/// The host's part of each frame (a browser's: saves what the frame wrote, then gives the
/// browser its turn; nothing on the desktop).
void after_frame(Runtime& runtime, Uint64 frame_start, bool drawn) {
    engine::save_data_folder_if_changed(runtime.log);
    const double work =
        double(SDL_GetPerformanceCounter() - frame_start) * 1000.0 / double(SDL_GetPerformanceFrequency());
    engine::host::frame_done(runtime.engine->active_scene_name(), work, drawn);
}

// The browser's autoplay goes as fast as its fixed clock allows, drawing one frame in so
// many (the page still shows where the visit is).
constexpr int kFastForwardDrawEvery = 15;

// A job asked for in the run and not done (a report not mailed) is the run's failure too,
// also when the supervisor saw its outcome on screen: whoever started the run learns it.
bool report_undone_jobs(const engine::Engine& e, engine::Log& log) {
    const std::vector<std::string> undone = e.jobs().undone();
    for (const std::string& job : undone)
        log.line("oyunlab: the " + job + " of this run was not done (see the lines above); exit code 1");
    return undone.empty();
}

// The log is part of what a run must write: a run whose log could not be written did
// its work, but whoever started it learns that the record of it is missing.
bool log_written(engine::Log& log) {
    if (!log.file_failed()) return true;
    log.line("oyunlab: the log file " + log.file_path().string() +
             " could not be written (see the log line above); exit code 1");
    return false;
}

}  // namespace

bool game_clock_follows_frames(const Options& options) {
    if (options.autoplay && engine::host::frames_wait_for_browser()) return true;
    return options.headless;
}

std::string start_scene(const Options& options, engine::Log& log) {
    std::string start = options.scene.empty() ? std::string(scenes::kStartScene) : options.scene;
    // In a browser the start scene comes from the page's address, which anyone can type; on
    // the desktop whoever runs the command with the flag has the data folder's files anyway.
    const bool may_go_without_code = options.skip_supervisor_code && !engine::host::options_from_page_address();
    if (scenes::behind_supervisor_code(start) && may_go_without_code) {
        entry::open_supervisor_scenes_without_code(true);
        log.line("oyunlab: --skip-supervisor-code: the supervisor's scenes open without the code");
    } else if (scenes::behind_supervisor_code(start)) {
        log.line("oyunlab: the scene \"" + start + "\" opens only with the supervisor code; starting on \"" +
                 std::string(scenes::kStartScene) + "\", where \"Gözetmen\" asks for it");
        start = std::string(scenes::kStartScene);
    }
    // The catalog alone, without an engine: the name is checked before anything starts.
    engine::SceneRegistry catalog;
    scenes::register_scenes(catalog);
    if (catalog.find(start)) return start;
    log.line("oyunlab: there is no scene named \"" + start + "\"");
    return {};
}

int run_game(Runtime& runtime, const Options& options, GameScreen& screen, const std::string& start) {
    engine::Engine& e = *runtime.engine;
    engine::Log& log = runtime.log;
    const bool headless = screen.headless;
    const std::unique_ptr<render::Renderer>& renderer = screen.renderer;

    if (renderer && !headless && full_screen_at_start(engine::settings(), has_touch_screen(), log))
        renderer->set_full_screen(true);
    // Known before the first frame, so that scene builders and script steps see it.
    if (renderer) e.input().set_screen_size(renderer->size());
    render::RenderSystem render(renderer.get());
    render.background = ui::theme().background;
    // Nobody sees a headless frame: only the frames saved as pictures are rasterized.
    render.rasterize = !headless;
    render::WorldLayer world;
    ui::CanvasLayer canvases;
    SaveFailureNotice notice;
    render.add_layer(&world);
    render.add_layer(&canvases);
    render.add_layer(&notice);
    ui::EventSystem events;
    // Before the first scene, so that every body of every scene is in the world.
    engine::PhysicsWorld physics(e);
    // Headless too: a script's window events come through SDL's queue like real ones.
    auto pump = std::make_unique<input::InputPump>(renderer.get(), log, headless);

    // The audio output opens once the first frame is out: SDL starts its subsystems on the
    // main thread, and where there is no sound card its tries take about 100 ms. Clips
    // asked for meanwhile wait for it.
    engine::DeferredAudio audio(log);
    engine::set_audio_device(&audio);
    watch_quit_signals();

    // Order: screen size first, then raw input, then the UI's reading of the touches.
    e.add_subsystem(&render);
    if (pump) e.add_subsystem(pump.get());
    e.add_subsystem(&events);
    // The sync with a study server, beside the game; idle until the device is enrolled.
    std::unique_ptr<SyncWorker> sync;
    std::unique_ptr<PageSync> page_sync;  // where there is no thread for it: between frames
    if (runtime.prefs->research_tables()) {
        const std::uint64_t seed = options.seed.value_or(std::random_device{}());
        if (engine::background_sync_available()) {
            sync = std::make_unique<SyncWorker>(runtime, seed);
            e.add_subsystem(sync.get());
            research::set_sync_service(sync.get());
        } else {
            page_sync = std::make_unique<PageSync>(runtime, seed);
            e.add_subsystem(page_sync.get());
            research::set_sync_service(page_sync.get());
        }
    }

    SceneShots shots(options.screenshots, render);
    FramePacer pacer;
    // A headless run goes faster than real time; its clock moves with the frames, so the
    // seconds it records are the seconds a child would have played.
    const bool fixed_frames = headless || game_clock_follows_frames(options);
    engine::FixedClock frame_clock(engine::SystemClock().now());
    engine::Clock& system_clock = e.clock();
    if (fixed_frames) e.replace_clock(frame_clock);
    bool first_frame_shown = headless;
    bool clips_preloaded = false;
    const bool fast_forward = fixed_frames && !headless;
    long frames = 0;
    // SIGINT and SIGTERM end the run as a quit button does, with or without a window, at the
    // end of the frame in progress; a script or a visit still asking for frames gets none.
    auto frame = [&] {
        if (e.quit_requested()) return;
        const Uint64 frame_start = SDL_GetPerformanceCounter();
        if (fast_forward) render.rasterize = frames++ % kFastForwardDrawEvery == 0;
        if (fixed_frames) frame_clock.advance(kFrameSeconds);
        e.step(fixed_frames ? kFrameSeconds : pacer.next());
        shots.after_frame(e);
        if (quit_signal_received() && !e.quit_requested()) {
            log.line(std::string("oyunlab: ") + quit_signal_name() + " received; quitting");
            e.quit();
        }
        // Marks the end of the start-up (the start-up benchmark waits for this line).
        if (!first_frame_shown && renderer) log.line("render: first frame presented");
        first_frame_shown = true;
        if (!audio.attached()) audio.attach(engine::open_mixer_audio(log));
        // FFmpeg's libraries load on a thread of their own once the first frame is out:
        // earlier, their loading held the dynamic loader while SDL and the GL driver
        // waited for it. A clip asked for before then loads them itself.
        if (!clips_preloaded) engine::VideoDecoder::preload();
        clips_preloaded = true;
        after_frame(runtime, frame_start, render.rasterize);
    };

    e.load_scene_now(start);
    ScriptRunner controls(e, frame, &render);
    BrowserProbe probe(controls);
    PageClosing page_closing(e);
    int code = 0;
    if (options.script) {
        ScriptRunner runner(e, frame, &render);
        code = runner.run_file(*options.script, log);
    } else if (options.autoplay) {
        ScriptRunner runner(e, frame, &render);
        code = run_autoplay(e, runner, options, log);
    } else {
        while (!e.quit_requested()) {
            frame();
            if (options.seconds > 0 && e.time() >= options.seconds) break;
        }
    }
    // A script or a visit cut short by a stop signal did what it was asked to.
    if (quit_signal_received()) code = 0;
    e.quit();
    e.replace_clock(system_clock);

    if (sync) {
        research::set_sync_service(nullptr);
        e.remove_subsystem(sync.get());
        sync.reset();
    }
    if (page_sync) {
        research::set_sync_service(nullptr);
        e.remove_subsystem(page_sync.get());
        page_sync.reset();
    }
    e.remove_subsystem(&events);
    if (pump) e.remove_subsystem(pump.get());
    e.remove_subsystem(&render);
    engine::set_audio_device(nullptr);
    const bool jobs_done = report_undone_jobs(e, log) && log_written(log);
    if (runtime.prefs->saving_failed()) {
        log.line(
            "oyunlab: the results of this run were not all saved (see the store lines above); exit code 1");
        return code != 0 ? code : 1;
    }
    if (code != 0) return code;
    if (!jobs_done) return 1;
    return e.programming_errors() == 0 ? 0 : 1;
}

}  // namespace app
