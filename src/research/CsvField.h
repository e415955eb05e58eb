#pragma once

#include <string>
#include <string_view>

namespace research {

/// Appends one CSV field as RFC 4180 wants it: as it is, or in double quotes (with its
/// quotes doubled) when it holds a comma, a quote or a line break.
void append_csv_field(std::string& out, std::string_view field);

/// True for a text a spreadsheet would take for a formula (CWE-1236): one beginning with
/// =, +, -, @, a tab or a carriage return.
bool looks_like_formula(std::string_view field);

/// Appends a text field of an export: as append_csv_field, except that a text that looks
/// like a formula is written as OWASP advises, with a ' in front and in double quotes, so
/// that no spreadsheet runs it ("=Su" becomes "'=Su").
void append_guarded_csv_field(std::string& out, std::string_view field);

/// A field as read back from a CSV export, without the guard's ' ("'=Su" gives "=Su");
/// any other field as it is.
std::string_view unguarded_csv_text(std::string_view field);

/// The field exactly as append_guarded_csv_field writes it (quotes included): what a
/// search of an export file by whole field looks for.
std::string guarded_csv_field(std::string_view field);

}  // namespace research
