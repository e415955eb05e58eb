#include "research/InterruptedPlays.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/GameNames.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/WayOut.h"
#include "research/EventKind.h"

namespace research {

namespace {

/// The session keys a game's quit writes when its play is left.
struct GameMarks {
    std::string_view game;
    const records::RecordKey* seconds;
    const records::RecordKey* touches;  // null: the game counts none
    const records::RecordKey* left;
};

namespace keys = records::keys;
const GameMarks kGameMarks[] = {
    {records::game_name::Cards, &keys::cards_time, &keys::touch_number, &keys::cards_not_finished},
    {records::game_name::Shapes, &keys::shapes_time, nullptr, &keys::shapes_not_finished},
    {records::game_name::Throwing, &keys::time_360, &keys::touch_number_360, &keys::not_finished_360},
    {records::game_name::Emotions, &keys::emotions_time, &keys::emotions_touch_number,
     &keys::emotions_not_finished},
};

const GameMarks* marks_of(std::string_view game) {
    for (const GameMarks& marks : kGameMarks)
        if (marks.game == game) return &marks;
    return nullptr;
}

struct OpenPlay {
    engine::EventRow last;  // the play's last event: the closing event copies its time
    std::int32_t touches = 0;
    bool ended = false;
};

// Only the plays the store lists as open are read, each through the index on its number.
std::map<std::int64_t, OpenPlay> open_plays(const engine::ResearchTables& tables) {
    std::map<std::int64_t, OpenPlay> plays;
    for (const std::int64_t number : tables.open_plays()) {
        OpenPlay& play = plays[number];
        tables.for_each_event_of_play(number, [&play](const engine::EventRow& row) {
            play.last = row;
            play.touches += row.kind == event_kind::Touch;
            play.ended = play.ended || row.kind == event_kind::Completed || row.kind == event_kind::Left;
        });
    }
    std::erase_if(plays, [](const auto& entry) { return entry.second.ended || entry.second.last.play == 0; });
    return plays;
}

// As the game's own quit: the left mark, the seconds (whole, the fraction dropped) and the
// touches of this play.
void write_quit_marks(engine::PrefsStore& store, const OpenPlay& play) {
    const GameMarks* marks = marks_of(play.last.game);
    if (!marks) return;
    const std::int32_t session = play.last.session;
    store.set_int(records::session_key(*marks->seconds, session), static_cast<std::int32_t>(play.last.time_ms / 1000));
    // The Throwing touch key of record 0 is record 3600's Cards touch key: a play outside any
    // record writes none, as the game does.
    const bool touches = marks->touches && !(marks->game == records::game_name::Throwing && session == 0);
    if (touches) store.set_int(records::session_key(*marks->touches, session), play.touches);
    store.set_string(records::session_key(*marks->left, session), records::kLeftMark);
}

engine::EventRow closing_event(const OpenPlay& play) {
    engine::EventRow row;
    row.play = play.last.play;
    row.session = play.last.session;
    row.game = play.last.game;
    row.kind = event_kind::Left;
    row.item = records::way_out::Interrupted;
    row.time_ms = play.last.time_ms;
    row.wall_time = play.last.wall_time;
    return row;
}

}  // namespace

bool has_open_play(const engine::PrefsStore& store) {
    const engine::ResearchTables* tables = store.research_tables();
    return tables && !tables->open_plays().empty();
}

int close_interrupted_plays(engine::PrefsStore& store, engine::Log& log) {
    engine::ResearchTables* tables = store.research_tables();
    if (!tables) return 0;
    int closed = 0;
    for (const auto& [number, play] : open_plays(*tables)) {
        const std::string which = "play " + std::to_string(number) + " of " + play.last.game + " (record " +
                                  std::to_string(play.last.session) + ")";
        const int failures = store.failed_writes();
        write_quit_marks(store, play);
        const std::vector<engine::EventRow> event{closing_event(play)};
        if (store.failed_writes() != failures || !tables->append_events(event)) {
            log.line("events: " + which + " was left open by an earlier run and could not be closed now; the " +
                     "next start tries again");
            continue;
        }
        log.line("events: " + which + " was left open by an earlier run that ended without closing it; " +
                 "closed as interrupted at its last event");
        ++closed;
    }
    return closed;
}

}  // namespace research
