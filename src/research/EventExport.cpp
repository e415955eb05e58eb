/*
 * Writes the event log as a table, one row per event, each with the participant of its session.
 * export_events builds the whole text from the tables, with the participants gathered in a map
 * first; stream_events reads from a StoreReader and looks participants up on the way. Both pass
 * through write_event, so their rows have the same cells.
 */
#include "research/EventExport.h"

#include <map>

#include "platform/store/ResearchTables.h"
#include "platform/store/StoreReader.h"

namespace research {

namespace {

using Participants = std::map<std::int32_t, std::string>;

Participants participants_by_session(const engine::ResearchTables& tables) {
    Participants found;
    for (auto& stamp : tables.stamps()) found.emplace(stamp.session, std::move(stamp.participant));
    return found;
}

const std::string& participant_of(const Participants& participants, std::int32_t session) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    const auto place = participants.find(session);
    return place == participants.end() ? none : place->second;
}

void real_or_missing(TableWriter& writer, const std::optional<double>& value) {
    if (value)
        writer.number(*value);
    else
        writer.missing();
}

// Cells go out by position: these thirteen calls must keep the order of the columns in
// events_table().
void write_event(TableWriter& writer, const engine::EventRow& row, const std::string& participant) {
    writer.integer(row.id);
    writer.text_or_missing(participant);
    writer.integer(row.session);
    writer.integer(row.play);
    writer.text_or_missing(row.game);
    writer.text(row.kind);
    writer.integer(row.time_ms);
    writer.text_or_missing(row.item);
    real_or_missing(writer, row.x);
    real_or_missing(writer, row.y);
    writer.text_or_missing(row.wall_time);
    writer.text_or_missing(row.stimulus);
    writer.text_or_missing(row.answer);
    writer.end_row();
}

}  // namespace

const std::string& ParticipantLookup::of(std::int32_t session) {
    // The reference returned is to participant_, so its text changes when another session is asked
    // for; a session without a stamp gives an empty text, written as missing.
    if (session != session_) {
        const auto stamp = store_.stamp(session);
        participant_ = stamp ? stamp->participant : std::string();
        session_ = session;
    }
    return participant_;
}

bool stream_events(engine::StoreReader& store, TableWriter& writer) {
    ParticipantLookup participants(store);
    const bool read = store.for_each_event([&](const engine::EventRow& row) {
        write_event(writer, row, participants.of(row.session));
        return writer.ok();
    });
    // Finished even when reading stopped early; the result still tells of the failed read.
    writer.finish();
    return read && writer.ok();
}

std::string export_events(const engine::ResearchTables* tables, ExportFormat format, ExportInfo info) {
    const ExportTable& table = events_table();
    TableWriter writer(format, table, TableWriter::all_columns(table), std::move(info));
    if (!tables) return writer.finish();
    const Participants participants = participants_by_session(*tables);
    // Each event's stored number, so a number cited in an analysis survives a withdrawal.
    tables->for_each_event([&](const engine::EventRow& row) {
        write_event(writer, row, participant_of(participants, row.session));
    });
    return writer.finish();
}

}  // namespace research
