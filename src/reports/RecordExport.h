#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefsStore;
}

namespace reports {

/// One column of the export: the session key prefix it reads and whether it is an integer.
struct ExportColumn {
    std::string_view prefix;
    bool integer;
};

/// The session key columns after "session": registration, the four games' measures and
/// marks, and the quit stamp, in this order. Every session key prefix is among them.
const std::vector<ExportColumn>& export_columns();

/// The columns of the record's stamp that follow them: "participant", "consent_time",
/// "consent_version", "app_version", "consent_participant" (the child the consent was
/// given for; empty for a consent given once for the device). Texts; empty for a record
/// opened without a stamp.
const std::vector<std::string_view>& stamp_columns();

struct ExportOptions {
    /// Leaves out the columns that can identify a child: "PlayerName" and "PlayerInfo".
    bool pseudonymous = false;
};

/// Every record 1..Session as CSV (UTF-8, no BOM): a header row, then one row per record;
/// fields with a comma, quote or line break are quoted with doubled quotes, and rows end
/// in CRLF (RFC 4180). Absent integers read 0; an absent ExitTime is an empty field.
std::string export_csv(const engine::PrefsStore& prefs, ExportOptions options = {});

/// The same records as one JSON array of objects, keys in column order, integers as
/// numbers, an absent ExitTime as null.
std::string export_json(const engine::PrefsStore& prefs, ExportOptions options = {});

}  // namespace reports
