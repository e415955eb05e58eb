#pragma once

#include <span>
#include <string>

#include "research/ExportColumns.h"
#include "research/TableWriter.h"

namespace research {

/// The data dictionary: one row per column of every export (export_tables(), the codebook
/// itself included), then the columns every CSV export ends with (table "all"), in the
/// columns of codebook_table(). `leading` describes columns an export puts before every
/// table's own (the study server's site and device), under table "all" first.
std::string export_codebook(ExportFormat format, ExportInfo info = this_export_info(),
                            std::span<const ExportColumn> leading = {});

/// The same rows into `writer` (made for codebook_table(), all columns), then finished.
std::string write_codebook(TableWriter& writer, std::span<const ExportColumn> leading = {});

}  // namespace research
