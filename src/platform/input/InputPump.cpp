#include "platform/input/InputPump.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserFrame.h"
#include "platform/web/DeviceMotion.h"
#include "platform/web/TextEntry.h"
#endif

namespace input {

namespace {
// Metres per second squared in one g: SDL's readings are divided by this.
constexpr float kStandardGravity = 9.80665f;
constexpr float kKeyTilt = 0.5f;  // g per held arrow key
// At 60 frames a second one step covers 8/60, about 0.13, of the distance still left.
constexpr float kKeyEase = 8.0f;  // per second: how fast key tilt follows the keys

// The static sits inside the function, so it is constructed on first use and can be set from other
// static initialisers.
std::function<void(bool)>& lifecycle_listener() {
    static std::function<void(bool)> listener;
    return listener;
}

// Calling an empty std::function throws, so without a listener the change is dropped.
void tell_lifecycle(bool background) {
    if (lifecycle_listener()) lifecycle_listener()(background);
}

std::function<void()>& focus_lost_listener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

// Replaces the earlier listener; an empty function turns the notice off.
void set_focus_lost_listener(std::function<void()> listener) {
    focus_lost_listener() = std::move(listener);
}

void set_lifecycle_listener(std::function<void(bool background)> listener) {
    lifecycle_listener() = std::move(listener);
}

// KMOD_ALT holds the bits of both Alt keys, so the test is for either bit, not for equality. F11
// counts with whatever modifiers are held.
bool is_full_screen_key(int key, unsigned modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    return key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0);
}

struct InputPump::Impl {
    render::Renderer* renderer = nullptr;
    engine::Log* log = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    std::map<SDL_FingerID, int> fingers;  // SDL finger → engine finger id (1, 2, …)
    bool mouse_down = false;
    bool text_input = false;
    bool text_hidden = false;  // the focused field shows dots
    engine::Vec2 key_tilt;
    bool key_tilt_active = false;
    engine::Vec2 last_touch;   // where the field that takes text input was touched
    bool device_input = true;  // sensor and arrow keys: not without a screen
    // Where the events of this poll leave the application: a window that hides and shows
    // again within one poll (as SDL's X11 window does once while it is made) never went away.
    std::optional<bool> away_after_poll;

    ~Impl() {
        if (accelerometer) SDL_SensorClose(accelerometer);
    }

    // Leaves accelerometer null when the sensor system does not start or no sensor opens;
    // poll_input then falls back to the arrow keys.
    void open_accelerometer() {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer = SDL_SensorOpen(i);
                // A sensor that does not open is passed over and the search goes on to the next
                // one.
                if (accelerometer) {
                    log->line(std::string("input: accelerometer ") + SDL_SensorGetName(accelerometer));
                    return;
                }
            }
        log->line("input: no accelerometer; the arrow keys tilt instead");
    }

    // The fixed size stands in when there is no renderer, so touch positions can still be scaled
    // to pixels.
    engine::Vec2 screen() const { return renderer ? renderer->size() : engine::Vec2{1280, 800}; }

    // Gives a known finger its id, or a new one the lowest free id from 1 up; 0 belongs to the
    // mouse. With 1, 2 and 3 down, lifting 2 makes the next new finger 2 again, while 1 and 3 keep
    // theirs.
    int finger_id(SDL_FingerID id) {
        if (auto it = fingers.find(id); it != fingers.end()) return it->second;
        int next = 1;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == next; }))
            ++next;
        return fingers[id] = next;
    }

    void window_event(const SDL_WindowEvent& window, engine::Input& in) {
        switch (window.event) {
            // Focus alone is no pause: another window in front leaves this one seen.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (focus_lost_listener()) focus_lost_listener()();
                break;
#ifndef __EMSCRIPTEN__
            // In a browser the page says when it is hidden (browser_input); the library's
            // window there hides and shows itself once at start-up, unseen by anyone.
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Only noted here: a later event of the same poll may overwrite it before
                // poll_input tells the listener.
                away_after_poll = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                away_after_poll = false;
                break;
#endif
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (renderer) {
                    // The renderer must refresh first, since the engine is given the size read
                    // back from it.
                    renderer->refresh_size();
                    in.set_screen_size(renderer->size());
                }
                break;
            default:
                break;
        }
    }

    void handle(const SDL_Event& e, engine::Engine& engine) {
        engine::Input& in = engine.input();
        // Null when there is no event system; typed text and editing keys are then dropped.
        ui::EventSystem* events = ui::EventSystem::current();
        switch (e.type) {
            case SDL_QUIT:
                engine.quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                away_after_poll = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                away_after_poll = false;
                break;
            case SDL_WINDOWEVENT:
                window_event(e.window, in);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. They are
                // skipped because the same touch arrives as a finger event and would otherwise
                // count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouse_down = true;
                last_touch = {float(e.button.x), float(e.button.y)};
                in.finger_down(0, last_touch);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && mouse_down)
                    in.finger_move(0, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not passed on is dropped, so finger 0 goes up only
                // after it went down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down)
                    break;
                mouse_down = false;
                in.finger_up(0, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_FINGERDOWN:
                // SDL gives touch positions as fractions of the window: 0.5 across a width of 1280
                // becomes pixel 640.
                last_touch = {e.tfinger.x * screen().x, e.tfinger.y * screen().y};
                in.finger_down(finger_id(e.tfinger.fingerId), last_touch);
                break;
            case SDL_FINGERMOTION:
                in.finger_move(finger_id(e.tfinger.fingerId),
                               {e.tfinger.x * screen().x, e.tfinger.y * screen().y});
                break;
            case SDL_FINGERUP:
                in.finger_up(finger_id(e.tfinger.fingerId),
                             {e.tfinger.x * screen().x, e.tfinger.y * screen().y});
                // Erased after finger_up, because finger_id would enter the finger again if it
                // were already gone. From here its id is free for the next touch.
                fingers.erase(e.tfinger.fingerId);
                break;
            case SDL_TEXTINPUT:
                if (events) events->type_text(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (is_full_screen_key(e.key.keysym.sym, e.key.keysym.mod)) {
                    // Key repeats are ignored, or holding the key would flip the window back and
                    // forth. The engine gets a new size only when the switch reports success.
                    if (renderer && !e.key.repeat && renderer->set_full_screen(!renderer->full_screen()))
                        in.set_screen_size(renderer->size());
                    break;  // not an Enter for the focused field
                }
                if (!events) break;
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    events->press_key(ui::Key::Backspace);
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    events->press_key(ui::Key::Enter);
                else if (e.key.keysym.sym == SDLK_ESCAPE)
                    events->press_key(ui::Key::Escape);
                break;
            default:
                break;
        }
    }

    // A failed read returns early and leaves the engine's last acceleration in place. Lying flat,
    // a reading of (0, 0, 9.80665) becomes (0, 0, -1).
    void read_accelerometer(engine::Engine& engine) {
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(accelerometer, data, 3) != 0) return;
        // SDL reports the reaction to gravity (+z when flat); the engine reads gravity itself.
        engine.input().set_acceleration(
            {-data[0] / kStandardGravity, -data[1] / kStandardGravity, -data[2] / kStandardGravity});
    }

    void keys_as_tilt(engine::Engine& engine) {
        // SDL owns this array; it holds 1 for a held key and 0 otherwise, so two opposite arrows
        // cancel out.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        // Arrow keys edit text in a focused field instead of tilting.
        const bool typing = text_input;
        const engine::Vec2 target =
            typing ? engine::Vec2{}
                   : engine::Vec2{kKeyTilt * (keys[SDL_SCANCODE_RIGHT] - keys[SDL_SCANCODE_LEFT]),
                                  kKeyTilt * (keys[SDL_SCANCODE_UP] - keys[SDL_SCANCODE_DOWN])};
        // Capped at 1 so that a long frame lands on the target instead of passing it: 0.25 s would
        // give 2.
        const float ease = std::min(1.0f, engine.unscaled_delta_time() * kKeyEase);
        key_tilt = key_tilt + (target - key_tilt) * ease;
        // Easing alone only creeps towards zero, so a small rest is cut off. From 0.5 at 60 frames
        // a second this takes about 44 frames. The test of the target keeps a tiny first step
        // towards a held key from being wiped out.
        if (std::abs(key_tilt.x) < 1e-3f && std::abs(key_tilt.y) < 1e-3f && target == engine::Vec2{})
            key_tilt = {};
        const bool active = key_tilt.x != 0 || key_tilt.y != 0;
        // Only while keys tilt (and once when they settle), so scripts and tests may set it too.
        if (active || key_tilt_active) {
            // Completes the vector to length 1: a tilt of (0.5, 0) gives z = -0.866. The clamp at
            // 0 keeps the root's argument from going negative.
            const float z = -std::sqrt(std::max(0.0f, 1 - key_tilt.x * key_tilt.x - key_tilt.y * key_tilt.y));
            engine.input().set_acceleration({key_tilt.x, key_tilt.y, z});
        }
        // Updated after the test above, so the frame in which the tilt reaches zero still sends
        // (0, 0, -1).
        key_tilt_active = active;
    }

#ifdef __EMSCRIPTEN__
    /// What the page gathers beside SDL's events: text from the HTML input over the focused
    /// field, tilt from devicemotion, and the page going to the background.
    void browser_input(engine::Engine& engine, ui::EventSystem* events) {
        if (const auto background = web::take_background_change()) away_after_poll = *background;
        if (const auto edit = web::take_text_edit(); edit && events) {
            // The order matters: deletions first, then the new text, then Enter. With the caret
            // after "teh", two backspaces and "he" leave "the".
            for (int i = 0; i < edit->backspaces; ++i) events->press_key(ui::Key::Backspace);
            if (!edit->inserted.empty()) events->type_text(edit->inserted);
            if (edit->enter) events->press_key(ui::Key::Enter);
        }
        if (const auto motion = web::device_motion()) engine.input().set_acceleration(*motion);
    }

    void browser_text_input(bool wanted, bool hidden, ui::EventSystem* events) {
        if (wanted && events && events->focused())
            web::show_text_entry(events->focused()->text(), field_on_screen(*events->focused()), hidden);
        else
            web::hide_text_entry();
    }

    // The focused field's rectangle on screen, in layout points.
    render::RectF field_on_screen(const ui::InputField& field) const {
        const auto placed = ui::place(field.object(), screen());
        return placed ? placed->pixels : render::RectF{last_touch.x, last_touch.y, 0, 0};
    }
#endif
};

// The renderer and the log are kept as plain pointers and must outlive the pump. Text input is
// stopped to match the false that text_input starts with, since poll_input acts only on a change.
InputPump::InputPump(render::Renderer* renderer, engine::Log& log, bool headless)
    : impl_(std::make_unique<Impl>()) {
    impl_->renderer = renderer;
    impl_->log = &log;
    impl_->device_input = !headless;
    if (impl_->device_input) impl_->open_accelerometer();
    SDL_StopTextInput();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
InputPump::~InputPump() = default;

void InputPump::poll_input(engine::Engine& engine) {
    ui::EventSystem* events = ui::EventSystem::current();
    const bool wants_text = events && events->wants_text_input();
    // A code field types as dots until its "Göster" is pressed; the page's entry follows.
    const ui::Text* label = wants_text ? events->focused()->text_component : nullptr;
    const bool hidden = label && label->masked;
    bool entry_stale = false;
#ifdef __EMSCRIPTEN__
    // The game changed the field itself (a wrong code empties it): the page's input follows.
    entry_stale = wants_text && impl_->text_input && !web::text_entry_holds(events->focused()->text());
#endif
    if (wants_text != impl_->text_input || hidden != impl_->text_hidden || entry_stale) {
#ifdef __EMSCRIPTEN__
        impl_->browser_text_input(wants_text, hidden, events);
#else
        if (wants_text != impl_->text_input) wants_text ? SDL_StartTextInput() : SDL_StopTextInput();
#endif
        impl_->text_input = wants_text;
        impl_->text_hidden = hidden;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->handle(e, engine);
#ifdef __EMSCRIPTEN__
    impl_->browser_input(engine, events);
#endif
    if (const auto away = std::exchange(impl_->away_after_poll, std::nullopt)) tell_lifecycle(*away);
#ifdef __EMSCRIPTEN__
    if (impl_->text_input && events && events->focused())
        web::place_text_entry(impl_->field_on_screen(*events->focused()));
    if (web::device_motion()) return;  // the tilt came from the device
#endif
    if (!impl_->device_input) return;
    if (impl_->accelerometer)
        impl_->read_accelerometer(engine);
    else
        impl_->keys_as_tilt(engine);
}

}  // namespace input
