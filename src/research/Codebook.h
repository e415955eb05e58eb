#pragma once

#include <string>

#include "research/TableWriter.h"

namespace research {

/// The data dictionary: one row per column of every export (export_tables(), the codebook
/// itself included), then the columns every CSV export ends with (table "all"), in the
/// columns of codebook_table().
std::string export_codebook(ExportFormat format, ExportInfo info = this_export_info());

}  // namespace research
