#pragma once

#include <string>

#include "research/TableWriter.h"

namespace engine {
class ResearchTables;
class StoreReader;
}  // namespace engine

namespace research {

/// Every consent in the order given, in the columns of consents_table(): its number (1, 2,
/// … in the order given; the numbers of erased consents are not reused), accepted_at,
/// text_version, participant (the child it was given for, as the records export's
/// participant and consent_participant name it; missing for a consent given once for the
/// device) and status: "device" (given once for the device), "child" (given for the child
/// named) or "unclaimed" (given for a child whose registration never followed in that run;
/// no child holds it, and none ever will). Without tables, no row.
std::string export_consents(const engine::ResearchTables* tables, ExportFormat format,
                            ExportInfo info = this_export_info());

/// The same export read row by row from `store` into `writer` (one of consents_table()),
/// which is then finished. False when the store could not be read or the writer failed.
bool stream_consents(engine::StoreReader& store, TableWriter& writer);

inline std::string consents_csv(const engine::ResearchTables* tables) {
    return export_consents(tables, ExportFormat::csv);
}
inline std::string consents_json(const engine::ResearchTables* tables) {
    return export_consents(tables, ExportFormat::json);
}

}  // namespace research
