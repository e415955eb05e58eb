/*
 * Reads a question table line by line: each line is split at its tabs, checked, then kept as a row
 * or logged and dropped. A file that cannot be opened gives a log line and an empty list, and a
 * bad line costs only its own row.
 */
#include "games/cards/CardTable.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace games::cards {

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

bool parse_row(const std::string& line, CardTableRow& row) {
    const auto fields = split_tabs(line);
    // Exactly seven fields, the last a single digit: "3" passes and is stored below as right = 2,
    // while "0", "5" or "12" refuses the row. The row is untouched until this check has passed.
    if (fields.size() != 7 || fields[6].size() != 1 || fields[6][0] < '1' || fields[6][0] > '4') return false;
    row.voice = fields[0];
    row.text = fields[1];
    for (std::size_t i = 0; i < 4; ++i) row.pictures[i] = fields[2 + i];
    row.right = fields[6][0] - '1';
    return true;
}

}  // namespace

std::vector<CardTableRow> read_card_table(const std::filesystem::path& file) {
    std::vector<CardTableRow> rows;
    std::ifstream in(file);
    if (!in) {
        engine::log().line("cards: cannot read the question table " + file.string() +
                           "; the set stays empty");
        return rows;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // With a Windows line end the last field would be "3\r", two characters long, and
        // parse_row would refuse the row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        CardTableRow row;
        if (parse_row(line, row))
            rows.push_back(std::move(row));
        else
            engine::log().line(
                "cards: " + file.filename().string() + " line " + std::to_string(number) +
                " is not voice, question, four pictures and the right card (1-4); it is left out");
    }
    return rows;
}

}  // namespace games::cards
