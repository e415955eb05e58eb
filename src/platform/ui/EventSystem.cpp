/*
 * Routes touches and typed input to UI components. poll_input() goes through the frame's touches
 * and passes each to begin(), drag() or end(), which keep one Press per finger from touch down to
 * release. Targets are found by walking the canvases for the topmost object and then going up to
 * its selectable. Presses and focus are raw pointers, so object_leaving() and scene_loaded() must
 * drop them before they go stale.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {

EventSystem* g_current = nullptr;

// One element with raycast_target on is enough, whatever the other components on the object say.
bool takes_touches(const engine::GameObject& object) {
    for (const auto& component : object.components())
        if (auto* element = dynamic_cast<Element*>(component.get()); element && element->raycast_target)
            return true;
    return false;
}

// A control that is not interactable also blocks the selectables nested below it, hence the walk
// up through the parents.
bool reachable(Selectable& target) {
    if (!target.interactable || target.object().gone() || !target.object().active_in_hierarchy())
        return false;
    for (engine::Transform* t = target.object().transform().parent(); t; t = t->parent())
        if (Selectable* above = selectable_of(t->object()); above && !above->interactable) return false;
    return true;
}

Pointer pointer_for(Selectable& target, int finger, engine::Vec2 position, engine::Vec2 screen) {
    Pointer p{finger, position, {}};
    // The rect stays at its default when the object has no placement.
    if (auto placement = place(target.object(), screen)) p.rect = placement->pixels;
    return p;
}

}  // namespace

// Remembers the system it replaces, so that the destructor can make that one current again.
EventSystem::EventSystem() : previous_(g_current) {
    g_current = this;
}

EventSystem::~EventSystem() {
    if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::current() {
    return g_current;
}

engine::GameObject* EventSystem::topmost_at(engine::Vec2 pixel, engine::Vec2 screen) const {
    engine::GameObject* top = nullptr;
    for (Canvas* canvas : canvases_in_order())
        walk(*canvas, screen, [&](engine::GameObject& object, const Placement& p) {
            // Later objects are drawn on top, so each hit replaces the one before and the last one
            // stands.
            if (p.pixels.contains(pixel) && takes_touches(object)) top = &object;
            return true;
        });
    return top;
}

Selectable* EventSystem::target_at(engine::Vec2 pixel, engine::Vec2 screen) const {
    engine::GameObject* top = topmost_at(pixel, screen);
    // Only the topmost object is considered. If it leads to no reachable selectable the touch ends
    // here and is not offered to what lies behind.
    if (!top) return nullptr;
    Selectable* target = selectable_of(*top);
    return target && reachable(*target) ? target : nullptr;
}

void EventSystem::set_focus(InputField* field) {
    if (field == focused_) return;
    InputField* leaving = focused_;
    // Focus moves before end_edit() runs, so code called from there already sees the new field as
    // focused. The early return above keeps a repeated call from ending the edit.
    focused_ = field;
    if (field && field->text_component) field->text_component->show_caret = true;
    if (leaving) {
        if (leaving->text_component) leaving->text_component->show_caret = false;
        leaving->end_edit();
    }
}

void EventSystem::type_text(std::string_view utf8) {
    if (focused_) focused_->insert(utf8);
}

void EventSystem::press_key(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace) {
        focused_->backspace();
    } else {
        // Enter and Escape are treated alike: both end the edit by dropping the focus.
        set_focus(nullptr);
    }
}

void EventSystem::poll_input(engine::Engine& engine) {
    const engine::Vec2 screen = engine.input().screen_size();
    // A field that was hidden or removed gives up the focus before any touch is handled, and its
    // edit is ended through set_focus().
    if (focused_ && (focused_->object().gone() || !focused_->object().active_in_hierarchy()))
        set_focus(nullptr);
    for (const engine::Touch& touch : engine.input().touches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.finger_id == touch.finger_id; });
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (press != presses_.end()) presses_.erase(press);
                begin(touch.finger_id, touch.position, screen);
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                // Runs for resting fingers too, so a control that becomes unreachable under a
                // still finger loses its press. A finger that began on nothing has no press and is
                // ignored.
                if (press != presses_.end()) drag(*press, touch.position, screen);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (press != presses_.end()) {
                    // Copied and taken off the list first, because the callbacks in end() may
                    // change presses_ themselves.
                    const Press ended = *press;
                    presses_.erase(press);
                    end(ended, touch.position, screen, touch.phase == engine::TouchPhase::Canceled);
                }
                break;
        }
    }
}

void EventSystem::begin(int finger, engine::Vec2 position, engine::Vec2 screen) {
    Selectable* target = target_at(position, screen);
    // A touch anywhere but on the focused field (or on a control that keeps it) takes the
    // focus away from it.
    if (focused_ && target != focused_ && !(target && target->keeps_focus)) set_focus(nullptr);
    if (!target || !reachable(*target)) return;  // ending an edit may have changed the screen
    // Recorded before the callbacks, so they run with the press already on the list.
    presses_.push_back({finger, target});
    target->set_pressed(true);
    target->on_pointer_down(pointer_for(*target, finger, position, screen));
}

void EventSystem::drag(Press& press, engine::Vec2 position, engine::Vec2 screen) {
    if (!reachable(*press.target)) {
        // The reference points into presses_, so the press is copied before erasing makes it
        // invalid. The target then gets a cancelled release and no click.
        const Press lost = press;
        std::erase_if(presses_, [&](const Press& p) { return p.finger_id == lost.finger_id; });
        end(lost, position, screen, true);
        return;
    }
    press.target->on_pointer_drag(pointer_for(*press.target, press.finger_id, position, screen));
}

void EventSystem::end(Press press, engine::Vec2 position, engine::Vec2 screen, bool canceled) {
    Selectable& target = *press.target;
    // Decided before the callbacks, which may change the screen. Selectables are compared, not
    // objects, so pressing a button's label and releasing on its face is still a click.
    const bool over = !canceled && reachable(target) && target_at(position, screen) == &target;
    const Pointer pointer = pointer_for(target, press.finger_id, position, screen);
    target.set_pressed(false);
    target.on_pointer_up(pointer, over);
    // The click comes after the release, so the control is no longer pressed when its listeners
    // run.
    if (over) target.on_pointer_click(pointer);
}

// Forgets the object without calling back into it: no release is sent and end_edit() is not run.
void EventSystem::object_leaving(engine::GameObject& object) {
    std::erase_if(presses_, [&](const Press& p) { return &p.target->object() == &object; });
    if (focused_ && &focused_->object() == &object) focused_ = nullptr;
}

void EventSystem::scene_loaded(engine::Scene&) {
    presses_.clear();
    focused_ = nullptr;
}

}  // namespace ui
