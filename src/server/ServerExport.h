#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "research/ExportColumns.h"

namespace server {

class Connection;

enum class ExportKind { records, events, consents, plays };

struct ExportRequest {
    std::string study;
    ExportKind kind = ExportKind::records;
    bool json = false;               ///< else CSV
    std::vector<std::string> sites;  ///< only these sites' rows; empty: every site of the study
};

/// The columns that lead every row of the server's exports: `site` and `device_id`.
std::span<const research::ExportColumn> site_columns();

/// Writes a study's export to `out` in the device export's columns, each row led by its
/// `site` and `device_id`, read through a cursor a few thousand rows at a time so that the
/// memory stays flat whatever the study's size. When the study requires consent, only
/// children with a consent row (theirs, or one given for their whole device) are in it.
/// Returns the number of rows; throws CommandError (no such study) or DatabaseError.
std::int64_t export_study(Connection& connection, const ExportRequest& request, std::ostream& out);

}  // namespace server
