#pragma once

#include <string>

#include "research/TableWriter.h"

namespace engine {
class ResearchTables;
}

namespace research {

/// One row per play (play number above 0), in the columns of plays_table(), in the order
/// the plays started: its times from its play_started and its completed or left event
/// (else its last event), seconds from their time_ms, the right, wrong and touch events
/// counted, the outcome and, for a play left, the way. Without tables, no row.
std::string export_plays(const engine::ResearchTables* tables, ExportFormat format,
                         ExportInfo info = this_export_info());

}  // namespace research
