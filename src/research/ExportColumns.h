#pragma once

#include <span>
#include <string_view>

namespace research {

/// What a column of an export holds, as the readers (pandas, R, a spreadsheet, a Table
/// Schema) are told it. One type per column in every format.
enum class ColumnType { integer, number, string, datetime };

/// One column of an export: its name (a valid identifier in R, Stata and SPSS), its type,
/// unit, allowed values and meaning (English, with the Turkish word on screen where there
/// is one), and for a record column the session key prefix it reads. The exports, the
/// codebook and the data package all read these tables, so a column is described once.
struct ExportColumn {
    std::string_view name;
    ColumnType type;
    std::string_view unit;    ///< empty: none
    std::string_view values;  ///< the allowed values in words; empty: any of the type
    std::string_view meaning;
    std::string_view screen_word = {};  ///< the Turkish label on screen; empty: none
    std::string_view key = {};          ///< the store's session key prefix; empty: not a key
    /// The game whose measure it is: its measures are missing together in a record that
    /// holds none of that game's keys (the game was not played).
    std::string_view game = {};
    /// Every value the column may hold, where the set is fixed (a Table Schema enum); empty:
    /// not fixed. A missing value is allowed beside them.
    std::span<const std::string_view> allowed = {};
    /// A regular expression every value matches (a Table Schema pattern); empty: none.
    std::string_view pattern = {};
};

/// One export: its name, as the codebook and the data package name it, and its columns.
struct ExportTable {
    std::string_view name;
    std::string_view meaning;
    std::span<const ExportColumn> columns;
};

/// One row per session record ("oyunlab export").
const ExportTable& records_table();
/// One row per event ("oyunlab export --events").
const ExportTable& events_table();
/// One row per consent given ("oyunlab export --consents").
const ExportTable& consents_table();
/// One row per play, built from the events ("oyunlab export --plays").
const ExportTable& plays_table();
/// One row per column of every table here ("oyunlab export --codebook").
const ExportTable& codebook_table();

/// The columns every CSV export ends with (the JSON exports carry them once, before the
/// rows): the device's time zone and the version of the application that wrote the export.
std::span<const ExportColumn> export_info_columns();

/// Every table above, in the order the codebook lists them.
std::span<const ExportTable* const> export_tables();

/// The Table Schema type name of a column type ("integer", "number", "string", "datetime").
std::string_view type_name(ColumnType type);

}  // namespace research
