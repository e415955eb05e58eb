/*
 * Turns queued finger events into one list of touches per frame. The finger_ methods only append
 * to events_; begin_frame applies them to fingers_, which persists between frames, and rebuilds
 * touches_ from it. Events queued after begin_frame therefore wait for the next one.
 */
#include "platform/engine/Input.h"

#include <algorithm>

namespace engine {

void Input::finger_down(int finger_id, Vec2 position) {
    events_.push_back({Event::Down, finger_id, position});
}
void Input::finger_move(int finger_id, Vec2 position) {
    events_.push_back({Event::Move, finger_id, position});
}
void Input::finger_up(int finger_id, Vec2 position) {
    events_.push_back({Event::Up, finger_id, position});
}

void Input::begin_frame() {
    // A lifted finger stays for the frame that reports Ended and is dropped here, before new
    // events can reuse its id.
    std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
    for (auto& f : fingers_) f.began = f.moved = false;

    std::vector<Event> later;
    for (const Event& e : events_) {
        auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.id == e.finger_id; });
        switch (e.kind) {
            case Event::Down:
                // A second Down for a finger still held is ignored.
                if (finger == fingers_.end())
                    fingers_.push_back({e.finger_id, e.position, false, true, false});
                break;
            case Event::Move:
                if (finger != fingers_.end() && !finger->lifted) {
                    // A move before the landing was seen still lands at the new place.
                    finger->moved = finger->moved || !finger->began;
                    finger->position = e.position;
                }
                break;
            case Event::Up:
                if (finger == fingers_.end()) break;
                if (finger->began) {
                    // A tap whose Down and Up arrive together reports Began in this frame and
                    // Ended in the next.
                    later.push_back(e);  // let the landing be seen for one frame first
                } else {
                    finger->lifted = true;
                    finger->position = e.position;
                }
                break;
        }
    }
    events_ = std::move(later);

    touches_.clear();
    for (const auto& f : fingers_) {
        // Lifted outranks moved, so a move and a lift in one frame report Ended, at the position
        // of the lift.
        TouchPhase phase = f.began    ? TouchPhase::Began
                           : f.lifted ? TouchPhase::Ended
                           : f.moved  ? TouchPhase::Moved
                                      : TouchPhase::Stationary;
        touches_.push_back({f.id, f.position, phase});
    }
}

}  // namespace engine
