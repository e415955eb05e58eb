#pragma once

#include <string>

#include "research/TableWriter.h"

namespace engine {
class ResearchTables;
class StoreReader;
}  // namespace engine

namespace research {

/// One row per play (play number above 0), in the columns of plays_table(), in the order
/// the plays started: its times from its play_started and its completed or left event
/// (else its last event), seconds from their time_ms, the right, wrong and touch events
/// counted, the outcome and, for a play left, the way. Without tables, no row.
std::string export_plays(const engine::ResearchTables* tables, ExportFormat format,
                         ExportInfo info = this_export_info());

/// The same export read from `store` into `writer` (one of plays_table()), which is then
/// finished: the events come grouped by play, so one play at a time is held. False when
/// the store could not be read or the writer failed.
bool stream_plays(engine::StoreReader& store, TableWriter& writer);

}  // namespace research
