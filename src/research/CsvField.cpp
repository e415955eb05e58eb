/*
 * Quotes and guards single CSV fields on the way out and takes the guard off again on the way back
 * in.
 */
#include "research/CsvField.h"

namespace research {

namespace {

// The prefix goes inside the opening quote, since outside it the field would no longer be a quoted
// one: =a"b with the prefix ' becomes "'=a""b".
void append_quoted(std::string& out, std::string_view prefix, std::string_view field) {
    out += '"';
    out += prefix;
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    append_quoted(out, {}, field);
}

bool looks_like_formula(std::string_view field) {
    return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

void append_guarded_csv_field(std::string& out, std::string_view field) {
    if (looks_like_formula(field))
        append_quoted(out, "'", field);
    else
        append_csv_field(out, field);
}

std::string_view unguarded_csv_text(std::string_view field) {
    // The ' goes only when a formula sign follows it, so 'tis and a lone ' stay whole.
    if (field.size() > 1 && field.front() == '\'' && looks_like_formula(field.substr(1)))
        return field.substr(1);
    return field;
}

std::string guarded_csv_field(std::string_view field) {
    std::string out;
    append_guarded_csv_field(out, field);
    return out;
}

}  // namespace research
