/*
 * Passes one change of state to the engine, the audio device and the event log, with the engine's
 * own flag telling a change from a repeat.
 */
#include "app/BackgroundPause.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "research/EventLog.h"

namespace app {

void set_in_background(engine::Engine& engine, research::EventLog* events, bool away) {
    if (engine.in_background() == away) return;
    engine.set_in_background(away);
    // The pause still takes effect when there is no audio device or event log.
    if (engine::AudioDevice* audio = engine::audio_device()) audio->set_paused(away);
    if (events) away ? events->paused() : events->resumed();
    engine.log().line(away ? "oyunlab: in the background; the game is paused"
                           : "oyunlab: back in the foreground; the game goes on");
}

}  // namespace app
