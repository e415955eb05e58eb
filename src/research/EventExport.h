#pragma once

#include <string>

#include "research/TableWriter.h"

namespace engine {
class ResearchTables;
}

namespace research {

/// Every event in the order written, in the columns of events_table() (see TableWriter for
/// the formats): each event's stored number, the participant of its record, x and y only
/// for a touch, wall_time missing for an event written before events carried it. Without
/// tables, no row.
std::string export_events(const engine::ResearchTables* tables, ExportFormat format,
                          ExportInfo info = this_export_info());

inline std::string events_csv(const engine::ResearchTables& tables) {
    return export_events(&tables, ExportFormat::csv);
}
inline std::string events_json(const engine::ResearchTables& tables) {
    return export_events(&tables, ExportFormat::json);
}

}  // namespace research
