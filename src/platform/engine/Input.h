#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame; positions in window pixels, origin top left.
struct Touch {
    int finger_id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// The input state of the current frame, filled at the start of each frame from raw
/// finger events (the platform's, a script's or a test's). A finger that lands and lifts
/// between two frames is reported as began in one frame and ended in the next.
class Input {
public:
    void finger_down(int finger_id, Vec2 position);
    void finger_move(int finger_id, Vec2 position);
    void finger_up(int finger_id, Vec2 position);

    /// Turns the raw events since the last frame into this frame's touches.
    void begin_frame();

    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    /// The games' way of counting touches: when the first finger of this frame has just
    /// landed, every finger on the screen now counts (fingers landing together count one
    /// each); otherwise 0, so a held finger or a second finger added later adds nothing.
    int landing_touch_count() const {
        return !touches_.empty() && touches_.front().phase == TouchPhase::Began ? touch_count() : 0;
    }

    /// Device acceleration in units of g (x right, y up, z out of the screen); a device
    /// lying flat reads (0, 0, -1).
    Vec3 acceleration() const { return acceleration_; }
    void set_acceleration(Vec3 a) { acceleration_ = a; }

    /// Size of the drawing area in pixels (for code that needs the screen's aspect).
    Vec2 screen_size() const { return screen_size_; }
    void set_screen_size(Vec2 size) { screen_size_ = size; }

private:
    struct Event {
        enum Kind { Down, Move, Up } kind;
        int finger_id;
        Vec2 position;
    };
    struct Finger {
        int id;
        Vec2 position;
        bool moved;
        bool began;
        bool lifted;
    };
    std::vector<Event> events_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vec3 acceleration_{0, 0, -1};
    Vec2 screen_size_{1280, 800};
};

}  // namespace engine
