#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/ResearchTables.h"
#include "research/LocalTime.h"

namespace engine {
class Log;
}

namespace research {

class PlayClock;

/// The trial-level event log: one row per event of a play, in the store file beside the
/// session keys.
///
/// Writing an event only appends it to a queue in memory (well under a microsecond); the
/// queue is committed once per frame, at the end of the frame, in one transaction
/// (EventLogHooks), and at once when the application goes to the background.
/// Acknowledged: an event is durable once the commit that carried it returned true
/// (acknowledged() counts them). A crash or SIGKILL loses at most the events of the frame
/// in progress, which were never acknowledged.
///
/// A play runs from play_started to the next play_started (or until its recorder leaves
/// with its scene); its events carry its number, game, session and the milliseconds since
/// it started. Events outside a play have play 0, no game, the current session and the
/// milliseconds since the log was made.
class EventLog {
public:
    using TablesSource = std::function<engine::ResearchTables*()>;
    using SessionSource = std::function<std::int32_t()>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    /// tables: where commits go (asked at each commit, so a reopened store is followed;
    /// null: nothing can be kept). session: the current session number ("Session").
    /// wall_clock: the device's date and time for each event's wall_time (the system's
    /// clock when not given).
    EventLog(TablesSource tables, SessionSource session, PlayClock& clock, engine::Log& log,
             WallClock wall_clock = {});
    /// Commits what is still queued.
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// A play of `game` begins now under the current session; returns its number.
    std::int64_t play_started(std::string_view game);
    /// A question or panel appeared; it also becomes the item of the following answers,
    /// and `stimulus` (its stable code, research/EventCodes.h) their stimulus.
    /// Ignored outside a play and once the play was completed or left: nothing is asked
    /// then, so no reaction time may start.
    void shown(std::string_view item, std::string_view stimulus = {});
    /// Sets the item of the following answers without an event (the shape steered, the
    /// colour thrown).
    void set_item(std::string_view item);
    /// What the next right or wrong names: the answer picked (its stable code) and the
    /// stimulus it answers when that is not the one shown last (empty: the one shown).
    /// The game says it just before its recorder counts the action; a pick that no right
    /// or wrong follows is forgotten at the next shown, completed or left.
    void picked(std::string_view answer, std::string_view stimulus = {});
    /// A right or wrong action; an empty item means the current one (shown or set).
    void right(std::string_view item = {});
    void wrong(std::string_view item = {});
    /// A finger landed, in screen pixels from the top left.
    void touch(float x, float y);
    void completed();
    /// The play was left; `way` (a records::way_out name) goes into the item column.
    void left(std::string_view way);
    /// The application went to the background (committed at once: the system may end a
    /// background application without warning) and came back. Repeats are ignored.
    void paused();
    void resumed();
    /// The play's recorder leaves with its scene: later events are outside a play. Does
    /// nothing when another play has started since.
    void play_closed(std::int64_t play);

    /// True while a play is open.
    bool in_play() const { return play_ != 0; }
    const std::string& game() const { return game_; }

    /// Commits the queue in one transaction; true when it went through (or was empty).
    /// On failure the events stay queued for the next commit (up to a bound).
    bool commit();
    std::size_t queued() const { return queue_.size(); }
    /// Events committed since the log was made.
    std::int64_t acknowledged() const { return acknowledged_; }
    /// Called after each commit that wrote events, with acknowledged().
    void set_commit_observer(std::function<void(std::int64_t)> observer) { observer_ = std::move(observer); }

private:
    struct Queued {
        engine::EventRow row;
        int erasures;  // of the tables when queued: a delete_all since voids the event
    };

    void add(std::string_view kind, std::string_view item);
    /// A right or wrong, with the pick's codes (then forgotten).
    void add_answer(std::string_view kind, std::string_view item);
    void forget_pick();
    std::int64_t next_play();
    int erasures_now() const;
    void drop_oldest_beyond_bound();

    TablesSource tables_;
    SessionSource session_;
    PlayClock& clock_;
    WallClock wall_clock_;
    LocalTimeTexts wall_texts_;
    engine::Log& log_;
    std::vector<Queued> queue_;
    std::vector<engine::EventRow> batch_;
    std::int64_t play_ = 0;
    std::int64_t last_play_ = -1;  // -1: not read from the file yet
    std::int32_t session_of_play_ = 0;
    std::int64_t play_start_ms_ = 0;
    std::int64_t log_start_ms_ = 0;
    std::string game_;
    std::string item_;
    std::string stimulus_;         // of the last shown
    std::string picked_answer_;    // of the next right or wrong
    std::string picked_stimulus_;  // the same; empty: stimulus_
    bool play_ended_ = false;      // completed or left
    bool paused_ = false;
    std::int64_t acknowledged_ = 0;
    bool failure_reported_ = false;
    bool no_tables_reported_ = false;
    std::function<void(std::int64_t)> observer_;
};

}  // namespace research
