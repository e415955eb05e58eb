#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace games::cards {

/// One row of a question table (assets/cards/questions*.tsv): the voice clip's name, the
/// spoken question, the four card pictures of the stack and which of them is right (0-3).
struct CardTableRow {
    std::string voice;
    std::string text;
    std::array<std::string, 4> pictures;
    int right = 0;
};

/// Reads a question table: tab-separated, one question a line, lines starting with # are
/// notes. A line that cannot be read is logged once with its number and left out.
std::vector<CardTableRow> read_card_table(const std::filesystem::path& file);

}  // namespace games::cards
