/*
 * Describes a set of CSV files as one JSON document, built from the same column descriptions as
 * the exports. data_package makes one resource per file through resource_of, which makes one
 * schema field per column through field_of. The ordered JSON type keeps the members in the order
 * they are set here, so the same input gives the same text.
 */
#include "research/DataPackage.h"

#include <nlohmann/json.hpp>

namespace research {

namespace {

using Json = nlohmann::ordered_json;

// Joins only the parts that are set: meaning "delay", unit "ms" and values "0 to 9" give "delay
// (ms); values: 0 to 9".
std::string description_of(const ExportColumn& column) {
    std::string text(column.meaning);
    if (!column.unit.empty()) text += " (" + std::string(column.unit) + ")";
    if (!column.values.empty()) text += "; values: " + std::string(column.values);
    if (!column.screen_word.empty()) text += "; on screen: " + std::string(column.screen_word);
    if (!column.key.empty()) text += "; store key: " + std::string(column.key);
    return text;
}

Json field_of(const ExportColumn& column) {
    Json field;
    field["name"] = column.name;
    field["type"] = type_name(column.type);
    // Local times with their offset and milliseconds: the default format wants UTC "Z".
    if (column.type == ColumnType::datetime) field["format"] = "any";
    field["description"] = description_of(column);
    Json constraints = Json::object();
    // An empty list means that nothing is restricted, so no enum is written; an empty enum would
    // admit no value at all.
    if (!column.allowed.empty()) {
        Json values = Json::array();
        for (std::string_view value : column.allowed) values.push_back(value);
        constraints["enum"] = std::move(values);
    }
    if (!column.pattern.empty()) constraints["pattern"] = column.pattern;
    if (!constraints.empty()) field["constraints"] = std::move(constraints);
    return field;
}

// The table and column pointers are followed unchecked, so they must be set and outlive the call.
Json resource_of(const PackageFile& file) {
    Json fields = Json::array();
    for (const ExportColumn* column : file.columns) fields.push_back(field_of(*column));
    // The order of the fields must be that of the CSV header: the file's own columns first, then
    // the info columns.
    for (const ExportColumn& column : export_info_columns()) fields.push_back(field_of(column));
    Json resource;
    resource["name"] = file.table->name;
    resource["path"] = file.path;
    resource["profile"] = "tabular-data-resource";
    resource["description"] = file.table->meaning;
    resource["format"] = "csv";
    resource["mediatype"] = "text/csv";
    resource["encoding"] = "utf-8";
    resource["dialect"] = {{"delimiter", ","},
                           {"lineTerminator", "\r\n"},
                           {"quoteChar", "\""},
                           {"doubleQuote", true},
                           {"header", true}};
    resource["schema"] = {{"fields", std::move(fields)}, {"missingValues", Json::array({""})}};
    return resource;
}

}  // namespace

std::string data_package(const std::string& name, const std::vector<PackageFile>& files) {
    Json package;
    package["profile"] = "tabular-data-package";
    package["name"] = name;
    package["title"] = "oyunlab research export";
    package["description"] =
        "Records, events and plays of the children on one device. A CSV text beginning with =, +, -, @, a "
        "tab or "
        "a carriage return carries a leading ' so that no spreadsheet runs it as a formula.";
    Json resources = Json::array();
    for (const PackageFile& file : files) resources.push_back(resource_of(file));
    package["resources"] = std::move(resources);
    // With the replace handler a text that is not valid UTF-8 gets replacement characters; the
    // default handler would throw and no package would be written.
    return package.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace research
