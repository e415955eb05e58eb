#pragma once

#include <string>

namespace app {

/// While alive, SIGINT and SIGTERM only set a flag that the game loop reads once per
/// frame, so that a run with or without a window ends through its quit hooks (the quit
/// stamp is written, the event log committed). The previous handlers come back when it
/// is destroyed. One at a time; made before SDL starts, which then leaves them in place.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Whether a stop signal came since the live StopSignals was made.
    static bool received();
    /// "SIGINT" or "SIGTERM", for the log.
    static std::string name();
};

}  // namespace app
