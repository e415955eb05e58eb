#pragma once

#include "platform/engine/Component.h"

namespace entry {

/// The wrong supervisor codes of this run, on every code panel alike: after kFreeTries
/// wrong codes in a row each further one starts a wait (kFirstWait seconds, doubling, at
/// most kLongestWait) in game time, so that a script or a patient child cannot try code
/// after code. A code typed during the wait is refused and not counted. Kept across scene
/// loads, so that leaving and coming back does not start the count afresh.
class CodeAttempts : public engine::Component {
public:
    static constexpr int kFreeTries = 5;
    static constexpr double kFirstWait = 5;
    static constexpr double kLongestWait = 300;
    /// The name of the kept object that carries the count.
    static constexpr const char* kObjectName = "SupervisorCodeAttempts";

    /// The count of the current engine's run (made on first use).
    static CodeAttempts& of_this_run();

    /// Game seconds until a code is taken again; 0 when it is taken now.
    double seconds_left() const;
    int wrong_in_a_row() const { return wrong_in_a_row_; }
    /// Counts a wrong code and logs the count (never the code); returns the wait it starts.
    double count_wrong();
    /// A code typed during the wait: logged, not counted.
    void refuse_during_wait();
    /// The right code: logged with the wrong codes before it, and the count starts again.
    void count_right();

    /// The wait after `wrong` wrong codes in a row.
    static double wait_after(int wrong);

private:
    int wrong_in_a_row_ = 0;
    double wait_until_ = 0;  // game time
};

}  // namespace entry
