#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"

namespace engine {
class GameObject;
}

namespace ui {

class InputField;
class Selectable;

enum class Key { Backspace, Enter, Escape };

/// Turns the frame's touches (engine::Input) into presses, drags, releases and clicks on
/// UI elements, and keeps the keyboard focus of input fields. A touch goes to the topmost
/// element under it in drawing order (later siblings and children on top, canvases by
/// sort order) that takes touches; the nearest selectable at or above that element gets
/// it, unless it or one above it is not interactable. An element under nothing
/// selectable (a panel) swallows the touch, so a modal panel keeps clicks from what is
/// behind it. Hidden elements and their children get nothing, and elements with
/// raycast_target off let touches through. A click is a press and a release on the same
/// element. One event system is current at a time (the one most recently made).
class EventSystem : public engine::Subsystem {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    /// The topmost object that takes a touch at this pixel, or null.
    engine::GameObject* topmost_at(engine::Vec2 pixel, engine::Vec2 screen) const;
    /// The selectable that a touch at this pixel reaches, or null (nothing, or blocked).
    Selectable* target_at(engine::Vec2 pixel, engine::Vec2 screen) const;

    InputField* focused() const { return focused_; }
    /// Moves the keyboard focus; the field that loses it ends its editing.
    void set_focus(InputField* field);
    /// Typed text (UTF-8) for the focused field, as SDL text input delivers it.
    void type_text(std::string_view utf8);
    /// A key for the focused field: Backspace deletes, Enter and Escape end editing.
    void press_key(Key key);
    bool wants_text_input() const { return focused_ != nullptr; }

    void poll_input(engine::Engine& engine) override;
    void object_leaving(engine::GameObject& object) override;
    void scene_loaded(engine::Scene& scene) override;

private:
    struct Press {
        int finger_id;
        Selectable* target;
    };
    void begin(int finger, engine::Vec2 position, engine::Vec2 screen);
    void drag(Press& press, engine::Vec2 position, engine::Vec2 screen);
    void end(Press press, engine::Vec2 position, engine::Vec2 screen, bool canceled);

    std::vector<Press> presses_;
    InputField* focused_ = nullptr;
    EventSystem* previous_ = nullptr;
};

}  // namespace ui
