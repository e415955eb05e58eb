#pragma once

namespace engine {
class Engine;
}
namespace research {
class EventLog;
}

namespace app {

/// The application went to the background (away) or came back: the game pauses for real
/// and goes on from where it stood. While away, game time stands still (Engine), sound is
/// held (the audio device), a play's seconds leave the time out, and the event log gets
/// one `paused`, committed at once, and one `resumed` on the way back. A repeat of the
/// current state changes nothing.
void set_in_background(engine::Engine& engine, research::EventLog* events, bool away);

}  // namespace app
