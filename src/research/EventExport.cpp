/*
 * Writes the event log as CSV or JSON text, building the output by hand in one string. Each export
 * first maps sessions to participants from the stamps, then visits the events one by one and looks
 * up the participant of each event's session. The small append helpers format the numbers and
 * texts, and the CSV fields go through append_csv_field.
 */
#include "research/EventExport.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/store/ResearchTables.h"
#include "research/CsvField.h"

namespace research {

namespace {

using Participants = std::map<std::int32_t, std::string>;

// emplace does not overwrite, so if two stamps name the same session, the first one's participant
// stays.
Participants participants_by_session(const engine::ResearchTables& tables) {
    Participants found;
    for (auto& stamp : tables.stamps()) found.emplace(stamp.session, std::move(stamp.participant));
    return found;
}

// A session without a stamp gives the empty text. `none` is static because the function returns a
// reference, which must outlive the call; a found reference lives as long as the map.
const std::string& participant_of(const Participants& participants, std::int32_t session) {
    static const std::string none;
    const auto place = participants.find(session);
    return place == participants.end() ? none : place->second;
}

void append_integer(std::string& out, std::int64_t number) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // to_chars writes no terminating zero, so the text is appended by its two ends.
    out.append(digits, end);
}

// Shortest text that reads back to the same double.
void append_real(std::string& out, double number) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// Writes a quoted JSON string. Quotes, backslashes and control characters are escaped; bytes from
// 0x80 up pass unchanged, so UTF-8 text stays as it is.
void append_json_text(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a
                // control character without the cast.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// JSON has no empty value as a CSV field does, so an absent number is written as null and the key
// stays in each object.
void append_json_real(std::string& out, const std::optional<double>& value) {
    if (value)
        append_real(out, *value);
    else
        out += "null";
}

}  // namespace

const std::vector<std::string_view>& event_columns() {
    // events_csv writes its values in this same order and events_json spells the keys out itself,
    // so a changed column has to be changed in all three places.
    static const std::vector<std::string_view> columns = {"event", "participant", "session", "play", "game",
                                                          "kind",  "time_ms",     "item",    "x",    "y"};
    return columns;
}

std::string events_csv_header() {
    std::string out;
    for (std::size_t i = 0; i < event_columns().size(); ++i) {
        if (i) out += ',';
        out += event_columns()[i];
    }
    return out + "\r\n";
}

std::string events_csv(const engine::ResearchTables& tables) {
    const Participants participants = participants_by_session(tables);
    std::string out;
    // A size guess to spare reallocations, not a limit: 1,000 events reserve 64,128 bytes, and
    // longer rows simply make the string grow.
    out.reserve(static_cast<std::size_t>(tables.event_count()) * 64 + 128);
    out += events_csv_header();
    // Each event's stored number, so a number cited in an analysis survives a withdrawal.
    tables.for_each_event([&](const engine::EventRow& row) {
        append_integer(out, row.id);
        out += ',';
        append_csv_field(out, participant_of(participants, row.session));
        out += ',';
        append_integer(out, row.session);
        out += ',';
        append_integer(out, row.play);
        out += ',';
        append_csv_field(out, row.game);
        out += ',';
        append_csv_field(out, row.kind);
        out += ',';
        append_integer(out, row.time_ms);
        out += ',';
        append_csv_field(out, row.item);
        out += ',';
        // The commas are written whether or not x and y are there, so a row without them ends in
        // ",," and still has ten fields.
        if (row.x) append_real(out, *row.x);
        out += ',';
        if (row.y) append_real(out, *row.y);
        out += "\r\n";
    });
    return out;
}

std::string events_json(const engine::ResearchTables& tables) {
    const Participants participants = participants_by_session(tables);
    std::string out;
    out.reserve(static_cast<std::size_t>(tables.event_count()) * 150 + 16);
    out += '[';
    bool first = true;
    tables.for_each_event([&](const engine::EventRow& row) {
        // The separator goes before each object except the first, so no comma follows the last
        // one.
        out += first ? "\n  {\"event\": " : ",\n  {\"event\": ";
        first = false;
        append_integer(out, row.id);
        out += ", \"participant\": ";
        append_json_text(out, participant_of(participants, row.session));
        out += ", \"session\": ";
        append_integer(out, row.session);
        out += ", \"play\": ";
        append_integer(out, row.play);
        out += ", \"game\": ";
        append_json_text(out, row.game);
        out += ", \"kind\": ";
        append_json_text(out, row.kind);
        out += ", \"time_ms\": ";
        append_integer(out, row.time_ms);
        out += ", \"item\": ";
        append_json_text(out, row.item);
        out += ", \"x\": ";
        append_json_real(out, row.x);
        out += ", \"y\": ";
        append_json_real(out, row.y);
        out += '}';
    });
    // `first` is still true when no event was visited, which gives "[]" on one line.
    out += first ? "]\n" : "\n]\n";
    return out;
}

}  // namespace research
