#pragma once

#include <string>
#include <vector>

#include "research/ExportColumns.h"

namespace research {

/// One CSV file of a data package: which export it holds, with which columns (the
/// export_info_columns() follow them in the file), under which file name.
struct PackageFile {
    const ExportTable* table;
    std::vector<const ExportColumn*> columns;
    std::string path;  ///< beside datapackage.json
};

/// A Frictionless Data package ("tabular-data-package") describing the files: per file a
/// tabular data resource with its CSV dialect and a Table Schema (field name, type,
/// description, the empty text as the missing value); datetimes are ISO 8601 with an
/// offset ("format": "any"). `name`: lower case letters, digits, '-', '_' or '.'.
std::string data_package(const std::string& name, const std::vector<PackageFile>& files);

}  // namespace research
