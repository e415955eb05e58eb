/*
 * Queues events in memory, each with its play, session, times and the erasure count of that
 * moment, and hands the queue to the store as one batch on commit. The recording calls go through
 * add, which fills the common columns; shown, touch and add_answer then complete the row just
 * queued. Play, item, stimulus and pick are state left for later calls, so the order counts:
 * play_started, shown, picked, then right or wrong.
 */
#include "research/EventLog.h"

#include <algorithm>
#include <utility>

#include "platform/services/Log.h"
#include "research/EventKind.h"
#include "research/LocalTime.h"
#include "research/PlayClock.h"

namespace research {

namespace {

// A store that keeps failing (a full disk) must not let the queue grow without end:
// beyond this many, the oldest queued events are dropped (and that is logged once).
constexpr std::size_t kMostQueued = 100'000;

}  // namespace

EventLog::EventLog(TablesSource tables, SessionSource session, PlayClock& clock, engine::Log& log,
                   WallClock wall_clock)
    : tables_(std::move(tables)),
      session_(std::move(session)),
      clock_(clock),
      wall_clock_(wall_clock ? std::move(wall_clock)
                             : WallClock([] { return std::chrono::system_clock::now(); })),
      log_(log) {
    log_start_ms_ = clock_.now_ms();
    queue_.reserve(256);
}

EventLog::~EventLog() {
    // May call tables_, log_ and the observer, so whatever they refer to must still exist when the
    // log is destroyed.
    commit();
}

int EventLog::erasures_now() const {
    const engine::ResearchTables* tables = tables_();
    return tables ? tables->erasures() : 0;
}

std::int64_t EventLog::next_play() {
    // The store is asked once; after that the numbers are counted here, because a play's number is
    // needed before its rows are committed. With a last play of 7 the next is 8; without tables
    // the count starts at 1.
    if (last_play_ < 0) {
        const engine::ResearchTables* tables = tables_();
        last_play_ = tables ? tables->last_play() : 0;
    }
    return ++last_play_;
}

void EventLog::add(std::string_view kind, std::string_view item) {
    const std::int64_t now = clock_.now_ms();
    Queued queued{{}, erasures_now()};
    engine::EventRow& row = queued.row;
    row.play = play_;
    // A play keeps the session it started under, even if the current session changes before it
    // ends.
    row.session = play_ ? session_of_play_ : session_();
    row.game = game_;
    row.kind = kind;
    row.time_ms = now - (play_ ? play_start_ms_ : log_start_ms_);
    row.item = item;
    row.wall_time = wall_texts_.text(wall_clock_());
    queue_.push_back(std::move(queued));
}

std::int64_t EventLog::play_started(std::string_view game) {
    // The play's number, session, start and game must be set before add, which reads them for the
    // play_started row; its time_ms counts from play_start_ms_.
    play_ = next_play();
    session_of_play_ = session_();
    play_start_ms_ = clock_.now_ms();
    game_ = game;
    item_.clear();
    stimulus_.clear();
    forget_pick();
    play_ended_ = false;
    add(event_kind::PlayStarted, {});
    return play_;
}

void EventLog::shown(std::string_view item, std::string_view stimulus) {
    if (play_ == 0 || play_ended_) return;
    item_ = item;
    stimulus_ = stimulus;
    forget_pick();
    add(event_kind::Shown, item);
    // add has just pushed this event, so back() is its row; nothing may be queued in between.
    queue_.back().row.stimulus = stimulus_;
}

void EventLog::set_item(std::string_view item) {
    item_ = item;
}

void EventLog::picked(std::string_view answer, std::string_view stimulus) {
    picked_answer_ = answer;
    picked_stimulus_ = stimulus;
}

void EventLog::forget_pick() {
    picked_answer_.clear();
    picked_stimulus_.clear();
}

void EventLog::add_answer(std::string_view kind, std::string_view item) {
    add(kind, item.empty() ? item_ : item);
    engine::EventRow& row = queue_.back().row;
    // A pick may name its own stimulus, otherwise the one last shown counts. After shown with
    // "shape:square" and picked("hole:circle"), the row gets "shape:square" and "hole:circle".
    row.stimulus = picked_stimulus_.empty() ? stimulus_ : picked_stimulus_;
    row.answer = picked_answer_;
    forget_pick();
}

void EventLog::right(std::string_view item) {
    add_answer(event_kind::Right, item);
}

void EventLog::wrong(std::string_view item) {
    add_answer(event_kind::Wrong, item);
}

void EventLog::touch(float x, float y) {
    add(event_kind::Touch, {});
    queue_.back().row.x = x;
    queue_.back().row.y = y;
}

void EventLog::completed() {
    // play_ stays set, so a touch after the end still belongs to this play; only shown is refused
    // from here on.
    play_ended_ = true;
    forget_pick();
    add(event_kind::Completed, {});
}

void EventLog::left(std::string_view way) {
    play_ended_ = true;
    forget_pick();
    add(event_kind::Left, way);
}

void EventLog::paused() {
    if (paused_) return;
    paused_ = true;
    add(event_kind::Paused, {});
    commit();
}

void EventLog::resumed() {
    if (!paused_) return;
    paused_ = false;
    add(event_kind::Resumed, {});
}

void EventLog::play_closed(std::int64_t play) {
    // A recorder closing late, say play 4 when play 5 is already running, must not end the newer
    // play.
    if (play != play_ || play_ == 0) return;
    play_ = 0;
    game_.clear();
    item_.clear();
    stimulus_.clear();
    forget_pick();
}

bool EventLog::commit() {
    if (queue_.empty()) return true;
    engine::ResearchTables* tables = tables_();
    if (!tables) {
        if (!no_tables_reported_)
            log_.line("events: the store works in memory, so the event log keeps nothing this run");
        no_tables_reported_ = true;
        queue_.clear();
        return false;
    }
    const int erasures = tables->erasures();
    batch_.clear();
    // Rows queued before an erasure are left out, so that erased data is not written back.
    for (Queued& queued : queue_)
        if (queued.erasures == erasures) batch_.push_back(std::move(queued.row));
    if (!tables->append_events(batch_)) {
        // The rows were moved out; put them back so that the next frame tries again.
        std::size_t next = 0;
        // Goes through the queue with the same test and order as above, so each row returns to the
        // entry it came from.
        for (Queued& queued : queue_)
            if (queued.erasures == erasures) queued.row = std::move(batch_[next++]);
        if (!failure_reported_)
            log_.line("events: could not save " + std::to_string(batch_.size()) +
                      " events; they stay queued and every frame tries again");
        failure_reported_ = true;
        drop_oldest_beyond_bound();
        return false;
    }
    if (failure_reported_) log_.line("events: saving works again");
    failure_reported_ = false;
    queue_.clear();
    acknowledged_ += static_cast<std::int64_t>(batch_.size());
    if (observer_ && !batch_.empty()) observer_(acknowledged_);
    return true;
}

void EventLog::drop_oldest_beyond_bound() {
    if (queue_.size() <= kMostQueued) return;
    // With 100,003 events queued, the first 3 go; new events are added at the back, so these are
    // the oldest.
    const std::size_t dropped = queue_.size() - kMostQueued;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(dropped));
    log_.line("events: dropped the " + std::to_string(dropped) + " oldest unsaved events");
}

}  // namespace research
