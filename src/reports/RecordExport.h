#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "research/TableWriter.h"

namespace engine {
class PrefsStore;
class StoreReader;
}  // namespace engine

namespace reports {

struct ExportOptions {
    /// Leaves out the columns of the keys that can identify a child (the schema's
    /// identifies_child: player_name and player_info).
    bool pseudonymous = false;
};

/// The records export's columns with these options (the pseudonymous one lacks two).
std::vector<const research::ExportColumn*> record_columns(ExportOptions options);

/// Every record 1..Session still held, one row each, in the columns of
/// research::records_table() (see research::TableWriter for the formats):
/// - a withdrawn record (its keys and stamp erased) is no row;
/// - a game's counts, seconds and touches are missing when the record holds none of the
///   game's keys (not played), else an absent count reads 0; a mark, an ExitTime or a
///   DayTime not written is missing;
/// - player_sex and player_age are missing for "-" (not given), the age an integer;
/// - started_at and ended_at are the wall_time of the record's first and last event; for a
///   record with no event, its stamp's opened_at and quit_at (missing when not kept).
std::string export_records(const engine::PrefsStore& prefs, research::ExportFormat format,
                           ExportOptions options = {},
                           research::ExportInfo info = research::this_export_info());

/// The same export read record by record from `store` into `writer` (made with
/// record_columns(options)), which is then finished: the record numbers come from one
/// sorted query, then each record's keys, stamp and first and last event time by lookups.
/// False when the store could not be read (store.problem()) or the writer failed.
bool stream_records(engine::StoreReader& store, research::TableWriter& writer, ExportOptions options = {});

inline std::string export_csv(const engine::PrefsStore& prefs, ExportOptions options = {}) {
    return export_records(prefs, research::ExportFormat::csv, options);
}
inline std::string export_json(const engine::PrefsStore& prefs, ExportOptions options = {}) {
    return export_records(prefs, research::ExportFormat::json, options);
}

}  // namespace reports
