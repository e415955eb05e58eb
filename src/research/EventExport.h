#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ResearchTables;
}

namespace research {

/// The columns of the event export, in order: event, participant, session, play, game,
/// kind, time_ms, item, x, y (see the README, "Research data").
const std::vector<std::string_view>& event_columns();

/// The header row of the CSV alone (an export without any event).
std::string events_csv_header();

/// Every event in the order written, as CSV (UTF-8, header row, CRLF, RFC 4180 quoting);
/// numbers unquoted, an absent x or y (not a touch) an empty field.
std::string events_csv(const engine::ResearchTables& tables);

/// The same as one JSON array of objects with the columns as keys, numbers as numbers,
/// an absent x or y as null.
std::string events_json(const engine::ResearchTables& tables);

}  // namespace research
