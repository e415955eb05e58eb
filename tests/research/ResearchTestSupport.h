/*
 * Helpers that let tests read results back independently of the code that wrote them: a
 * character-by-character CSV reader that returns rows of fields, and a collector that copies the
 * visited events into a vector.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/ResearchTables.h"

namespace research_testing {

/// A small RFC 4180 reader: quoted fields with doubled quotes, CRLF or LF row ends.
inline std::vector<std::vector<std::string>> parse_csv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must be tested before the closing quote: the first of two quotes would otherwise end
            // the field early. "a""b" in quotes gives a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // field.
            field.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    // Keeps a last row that has no line end. After a final line end both are empty, so no extra
    // row appears.
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

/// Every event of the tables, in the order written.
inline std::vector<engine::EventRow> all_events(const engine::ResearchTables& tables) {
    std::vector<engine::EventRow> rows;
    tables.for_each_event([&](const engine::EventRow& row) { rows.push_back(row); });
    return rows;
}

}  // namespace research_testing
