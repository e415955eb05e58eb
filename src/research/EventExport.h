#pragma once

#include <string>

#include "research/TableWriter.h"

namespace engine {
class ResearchTables;
class StoreReader;
}  // namespace engine

namespace research {

/// Every event in the order written, in the columns of events_table() (see TableWriter for
/// the formats): each event's stored number, the participant of its record, x and y only
/// for a touch, wall_time missing for an event written before events carried it. Without
/// tables, no row.
std::string export_events(const engine::ResearchTables* tables, ExportFormat format,
                          ExportInfo info = this_export_info());

/// The same export read row by row from `store` into `writer` (one of events_table(), all
/// columns), which is then finished. False when the store could not be read to its end
/// (the reason in store.problem()) or the writer failed.
bool stream_events(engine::StoreReader& store, TableWriter& writer);

/// The participant of each record, looked up as the rows need them; a run of rows of one
/// record costs one lookup.
class ParticipantLookup {
public:
    explicit ParticipantLookup(engine::StoreReader& store) : store_(store) {}
    const std::string& of(std::int32_t session);

private:
    engine::StoreReader& store_;
    std::int32_t session_ = -1;
    std::string participant_;
};

inline std::string events_csv(const engine::ResearchTables& tables) {
    return export_events(&tables, ExportFormat::csv);
}
inline std::string events_json(const engine::ResearchTables& tables) {
    return export_events(&tables, ExportFormat::json);
}

}  // namespace research
