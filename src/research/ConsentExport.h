#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ResearchTables;
}

namespace research {

/// The columns of the consent export, in order: consent (its number, 1, 2, … in the order
/// given; the numbers of erased consents are not reused), accepted_at, text_version,
/// participant (the child it was given for, as the session export's participant and
/// consent_participant name it; empty for a consent given once for the device) and
/// status: "device" (given once for the device), "child" (given for the child named) or
/// "unclaimed" (given for a child whose registration never followed in that run; no
/// child holds it, and none ever will).
const std::vector<std::string_view>& consent_columns();

/// Every consent in the order given, as CSV (UTF-8, header row, CRLF, RFC 4180 quoting),
/// the consent number unquoted. Without tables, the header row alone.
std::string consents_csv(const engine::ResearchTables* tables);

/// The same as one JSON array of objects, the consent number as a number.
std::string consents_json(const engine::ResearchTables* tables);

}  // namespace research
