/*
 * Condenses stored events into one table row per play. Two paths share the same counting and row
 * writing: stream_plays holds a single play and needs the events grouped by play, while
 * export_plays gathers all plays in memory and so also takes interleaved ones. On both paths a
 * play's events must come in the order they happened, because the latest one seen supplies the end
 * of a play that was never closed.
 */
#include "research/PlayExport.h"

#include <map>
#include <optional>
#include <vector>

#include "platform/store/ResearchTables.h"
#include "platform/store/StoreReader.h"
#include "research/EventExport.h"
#include "research/EventKind.h"

namespace research {

namespace {

// What is known of a play so far. end_ms stays -1 until a completed or left event arrives, and
// write_play tells a closed play from an open one by that.
struct Play {
    std::int64_t number = 0;
    std::int32_t session = 0;
    std::string game;
    std::string started_at, ended_at, last_at;
    std::int64_t end_ms = -1, last_ms = 0;
    std::int64_t right = 0, wrong = 0, touches = 0;
    std::string outcome, way;
};

void add_event(Play& play, const engine::EventRow& row) {
    if (row.kind == event_kind::PlayStarted) play.started_at = row.wall_time;
    play.last_at = row.wall_time;
    play.last_ms = row.time_ms;
    if (row.kind == event_kind::Right) ++play.right;
    if (row.kind == event_kind::Wrong) ++play.wrong;
    if (row.kind == event_kind::Touch) ++play.touches;
    const bool end = row.kind == event_kind::Completed || row.kind == event_kind::Left;
    // The first closing event settles the outcome, way and end; a second one only moves last_at
    // and last_ms.
    if (end && play.outcome.empty()) {
        play.outcome = row.kind;
        if (row.kind == event_kind::Left) play.way = row.item;
        play.ended_at = row.wall_time;
        play.end_ms = row.time_ms;
    }
}

Play play_begun_by(const engine::EventRow& row) {
    Play play;
    play.number = row.play;
    play.session = row.session;
    play.game = row.game;
    return play;
}

std::vector<Play> plays_of(const engine::ResearchTables& tables) {
    std::vector<Play> plays;
    std::map<std::int64_t, std::size_t> index;
    tables.for_each_event([&](const engine::EventRow& row) {
        // Events outside a play carry no positive play number and get no row.
        if (row.play <= 0) return;
        // emplace leaves an existing entry alone, so fresh is true only for a play's first event.
        // The map holds positions, not pointers, because the vector moves its elements as it
        // grows.
        auto [place, fresh] = index.emplace(row.play, plays.size());
        if (fresh) plays.push_back(play_begun_by(row));
        add_event(plays[place->second], row);
    });
    return plays;
}

std::map<std::int32_t, std::string> participants_of(const engine::ResearchTables& tables) {
    std::map<std::int32_t, std::string> found;
    for (auto& stamp : tables.stamps()) found.emplace(stamp.session, std::move(stamp.participant));
    return found;
}

// The calls must follow the column order of plays_table(), since no cell names its column. An
// end_ms of 12500 is written as 12.5 seconds.
void write_play(TableWriter& writer, const Play& play, const std::string& participant) {
    const bool ended = play.end_ms >= 0;
    writer.integer(play.number);
    writer.text_or_missing(participant);
    writer.integer(play.session);
    writer.text_or_missing(play.game);
    writer.text_or_missing(play.started_at);
    writer.text_or_missing(ended ? play.ended_at : play.last_at);
    writer.number(static_cast<double>(ended ? play.end_ms : play.last_ms) / 1000.0);
    writer.integer(play.right);
    writer.integer(play.wrong);
    writer.integer(play.touches);
    writer.text_or_missing(play.outcome);
    writer.text_or_missing(play.way);
    writer.end_row();
}

}  // namespace

bool stream_plays(engine::StoreReader& store, TableWriter& writer) {
    ParticipantLookup participants(store);
    std::optional<Play> current;
    const bool read = store.for_each_event_by_play([&](const engine::EventRow& row) {
        // A changed play number means the held play is complete, so its row is written before the
        // new one begins.
        if (current && current->number != row.play) {
            write_play(writer, *current, participants.of(current->session));
            current.reset();
        }
        if (!current) current = play_begun_by(row);
        add_event(*current, row);
        return writer.ok();
    });
    // No later event follows the last play to push it out, so it is written here. After a failed
    // read it is dropped, as some of its events may not have arrived.
    if (read && current) write_play(writer, *current, participants.of(current->session));
    // Finishing comes before the final ok() so that a failure while finishing also counts.
    writer.finish();
    return read && writer.ok();
}

std::string export_plays(const engine::ResearchTables* tables, ExportFormat format, ExportInfo info) {
    const ExportTable& table = plays_table();
    TableWriter writer(format, table, TableWriter::all_columns(table), std::move(info));
    if (!tables) return writer.finish();
    const auto participants = participants_of(*tables);
    for (const Play& play : plays_of(*tables)) {
        const auto participant = participants.find(play.session);
        // A session without a stamp gives an empty text, which text_or_missing receives as a
        // missing participant.
        write_play(writer, play, participant == participants.end() ? std::string() : participant->second);
    }
    return writer.finish();
}

}  // namespace research
