#pragma once

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace research {

/// Closes the plays an earlier run left open (it ended without a completed or left event:
/// a crash, SIGKILL, a browser page gone before its last save). Each gets a `left` event of
/// way "interrupted" at the time of its last event, and its record the marks a quit leaves:
/// the game's left mark, its seconds up to that event and, where the game counts them, its
/// touches. Only the process holding the data folder's lock calls it, at its start, before
/// any play of its own; the record's marks are written before the event that closes the
/// play, so a run ended in between only closes it again the same way. Returns how many
/// plays were closed; a failure is logged and leaves the play open for the next start.
int close_interrupted_plays(engine::PrefsStore& store, engine::Log& log);

/// Whether the store holds a play with no completed or left event (one a running game plays,
/// or one an earlier run left open).
bool has_open_play(const engine::PrefsStore& store);

}  // namespace research
