/*
 * Holds the table of record keys against the places that depend on it: the import check, the
 * records export, the codebook, the pseudonymous export and the lookup by prefix. Those tests walk
 * record_keys() and ask the other side for its view of each entry. The last two tests read the
 * sources as text and match them with regular expressions, because an entry left out of a table
 * cannot be noticed by walking that table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/KeyTypes.h"
#include "records/RecordSchema.h"
#include "reports/RecordExport.h"
#include "research/Codebook.h"
#include "research/ExportColumns.h"
#include "research/ResearchTestSupport.h"

namespace {

using records::KeyType;
using records::RecordKey;

// Takes a path relative to the source root. An unreadable file gives an empty text, which is why
// callers assert that a marker was found before cutting a block out of it.
std::string source_text(const std::string& path) {
    std::ifstream in(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the first column that reads this prefix, or null when there is none.
const research::ExportColumn* export_column_reading(std::string_view prefix) {
    for (const research::ExportColumn& column : research::records_table().columns)
        if (column.key == prefix) return &column;
    return nullptr;
}

TEST(RecordSchema, EveryKeyIsCheckedByTheImportWithItsRule) {
    for (const RecordKey* entry : records::record_keys()) {
        // The import sees full keys, prefix plus session number, so the rule must be found from
        // such a key; 7 is just a sample session.
        const std::string key = records::session_key(*entry, 7);
        const auto rule = records::key_rule(key);
        ASSERT_TRUE(rule) << key << " is not known to the import check";
        EXPECT_EQ(rule->type, entry->rule.type) << key;
        if (entry->rule.type == KeyType::integer) {
            // An empty problem text means the value is accepted. The lowest allowed value and the
            // one just below it pin the edge of the range, and the text "1" shows that digits do
            // not pass for an integer.
            EXPECT_EQ(records::value_problem(key, entry->rule.low), "") << key;
            EXPECT_NE(records::value_problem(key, entry->rule.low - 1), "") << key << " below its range";
            EXPECT_NE(records::value_problem(key, std::string("1")), "") << key << " given a text";
        } else {
            // A text of exactly max_bytes passes and one byte more is refused, which catches an
            // off-by-one in the limit.
            EXPECT_EQ(records::value_problem(key, std::string(entry->rule.max_bytes, 'a')), "") << key;
            EXPECT_NE(records::value_problem(key, std::string(entry->rule.max_bytes + 1, 'a')), "") << key;
            EXPECT_NE(records::value_problem(key, 1), "") << key << " given an integer";
        }
    }
}

TEST(RecordSchema, EveryKeyHasItsOwnExportColumnAndNoColumnReadsAnotherKey) {
    std::set<std::string_view> names;
    for (const RecordKey* entry : records::record_keys()) {
        const research::ExportColumn* column = export_column_reading(entry->prefix);
        ASSERT_TRUE(column) << entry->prefix << " has no column in the records export";
        EXPECT_EQ(column->name, entry->column.name);
        EXPECT_EQ(column->type == research::ColumnType::integer, entry->column.type == KeyType::integer)
            << column->name;
        EXPECT_EQ(column->game, entry->game) << column->name;
        // regex_match must cover the whole name: a lower-case letter first, then lower-case
        // letters, digits or underscores.
        EXPECT_TRUE(std::regex_match(std::string(column->name), std::regex("[a-z][a-z0-9_]*")))
            << column->name;
        EXPECT_TRUE(names.insert(column->name).second) << column->name << " twice";
    }
    // The other direction: a column may not read a key unknown to the record. Columns with an
    // empty key are passed over.
    for (const research::ExportColumn& column : research::records_table().columns)
        if (!column.key.empty()) {
            EXPECT_TRUE(records::record_key(column.key)) << column.key << " is no key of the record";
        }
}

TEST(RecordSchema, EveryKeyHasItsCodebookRow) {
    const auto rows = research_testing::parse_csv(research::export_codebook(research::ExportFormat::csv));
    ASSERT_FALSE(rows.empty());
    const std::vector<std::string> head(rows.front().begin(), rows.front().begin() + 8);
    // The header is pinned because the checks below pick cells by position: 0 table, 1 column, 5
    // meaning, 6 screen word, 7 store key.
    ASSERT_EQ(head, (std::vector<std::string>{"table", "column", "type", "unit", "values", "meaning",
                                              "screen_word", "store_key"}));
    for (const RecordKey* entry : records::record_keys()) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::vector<std::string>& r) {
            // The size is tested before the cells are indexed, so a short row is passed over
            // instead of read out of bounds.
            return r.size() >= 8 && r[0] == "records" && r[7] == entry->prefix;
        });
        ASSERT_NE(row, rows.end()) << entry->prefix << " is not in the codebook";
        EXPECT_EQ((*row)[1], entry->column.name);
        EXPECT_EQ((*row)[5], entry->column.meaning);
        EXPECT_FALSE((*row)[5].empty()) << entry->prefix << " has no meaning";
        EXPECT_EQ((*row)[6], entry->column.screen_word);
    }
}

TEST(RecordSchema, ThePseudonymousExportLeavesOutExactlyTheKeysThatIdentifyTheChild) {
    std::set<std::string_view> all, pseudonymous, identifying;
    for (const auto* column : reports::record_columns({})) all.insert(column->name);
    for (const auto* column : reports::record_columns({.pseudonymous = true}))
        pseudonymous.insert(column->name);
    for (const RecordKey* entry : records::record_keys())
        if (entry->identifies_child) identifying.insert(entry->column.name);
    std::set<std::string_view> left_out;
    // set_difference needs both ranges sorted, which std::set provides.
    std::set_difference(all.begin(), all.end(), pseudonymous.begin(), pseudonymous.end(),
                        std::inserter(left_out, left_out.end()));
    // The first comparison ties the export to the identifies_child flags. The second pins the
    // flags themselves, so marking or unmarking a key has to be a deliberate change here too.
    EXPECT_EQ(left_out, identifying);
    EXPECT_EQ(identifying, (std::set<std::string_view>{"player_name", "player_info"}))
        << "the name and the information text, and nothing a study needs";
}

TEST(RecordSchema, PrefixesAreUniqueAndFoundByText) {
    std::set<std::string_view> prefixes;
    for (const RecordKey* entry : records::record_keys()) {
        EXPECT_TRUE(prefixes.insert(entry->prefix).second) << entry->prefix << " twice";
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(records::record_key(entry->prefix), entry);
    }
    EXPECT_EQ(records::record_key("360Wrong"), &records::keys::wrong_360);
    EXPECT_EQ(records::record_key("360Wrong1"), nullptr) << "a key, not a prefix";
    EXPECT_EQ(records::record_key("Session"), nullptr) << "a fixed key of the device";
    // The number follows the prefix without a separator, even when the prefix itself ends in
    // digits.
    EXPECT_EQ(records::session_key(records::keys::touch_number_360, 1), "TouchNumber3601");
}

/// The names each match of `pattern` in `text` gives in its first group.
std::set<std::string> names_matching(const std::string& text, const std::regex& pattern) {
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
         ++match)
        names.insert((*match)[1].str());
    return names;
}

/// Every RecordKey entry defined in src/, in any spelling (`const`, `constexpr`, `inline`,
/// `= {` or `{`, a designated prefix): its name and its prefix.
std::vector<std::pair<std::string, std::string>> entries_defined_in_the_sources() {
    // Group 1 is the entry's name and group 2 its prefix: RecordKey wrong_360{"360Wrong" gives
    // wrong_360 and 360Wrong. A bare declaration has no brace and does not match. The re delimiter
    // is needed because the pattern contains )" itself, which would end a plain raw string.
    const std::regex definition(R"re(\bRecordKey\s+(\w+)\s*=?\s*\{\s*(?:\.prefix\s*=\s*)?"([^"]*)")re");
    // A list rather than a set, so that an entry defined twice shows in the count the test
    // compares.
    std::vector<std::pair<std::string, std::string>> entries;
    const std::filesystem::path root = std::filesystem::path(OYUNLAB_TEST_SOURCE_DIR) / "src";
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
        if (!file.is_regular_file()) continue;
        const std::string text = source_text(std::filesystem::relative(file.path(), OYUNLAB_TEST_SOURCE_DIR).string());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), definition);
             match != std::sregex_iterator(); ++match)
            entries.emplace_back((*match)[1].str(), (*match)[2].str());
    }
    return entries;
}

// An entry written in the sources but left out of the table would be known to its writers
// and to no reader: every entry defined anywhere in src/ and every one the header declares
// is the table's, by name and by prefix.
TEST(RecordSchema, EveryEntryDefinedIsInTheTable) {
    const auto defined = entries_defined_in_the_sources();
    std::set<std::string> defined_names;
    for (const auto& [name, prefix] : defined) {
        defined_names.insert(name);
        EXPECT_TRUE(records::record_key(prefix)) << name << " (\"" << prefix << "\") is not in the table";
    }
    // The lookup above shows that each defined prefix is known; the equal count adds that none is
    // defined twice.
    EXPECT_EQ(defined.size(), records::record_keys().size()) << "an entry is defined twice or outside the table";

    const std::string table_source = source_text("src/records/RecordSchema.cpp");
    const auto table_start = table_source.find("kRecordKeys[] = {");
    ASSERT_NE(table_start, std::string::npos);
    // Cut from the table's opening to the first "};" after it, so that uses of &keys:: elsewhere
    // in the file are not taken for table entries.
    const std::string table = table_source.substr(table_start, table_source.find("};", table_start) - table_start);
    const auto in_table = names_matching(table, std::regex(R"re(&keys::(\w+))re"));
    // The pattern requires a semicolon right after the name, so it matches declarations and not
    // definitions with an initializer.
    const auto declared = names_matching(source_text("src/records/RecordSchema.h"),
                                         std::regex(R"re(\bRecordKey\s+(\w+)\s*;)re"));
    EXPECT_EQ(declared, in_table) << "the header declares an entry the table leaves out, or the other way";
    EXPECT_EQ(defined_names, in_table) << "an entry is defined that the table leaves out, or the other way";
}

// The fixed keys of Keys.h are the keys the import check and the autoplay's store check know.
TEST(RecordSchema, EveryFixedKeyOfKeysHIsInTheFixedKeysTable) {
    const std::string keys_h = source_text("src/records/Keys.h");
    const auto block_start = keys_h.find("namespace key {");
    ASSERT_NE(block_start, std::string::npos);
    // Limits the search to the key namespace, so other string_view constants in the header are not
    // mistaken for fixed keys.
    const std::string block = keys_h.substr(block_start, keys_h.find("}  // namespace key", block_start) - block_start);
    const auto texts = names_matching(block, std::regex(R"re(std::string_view\s+\w+\s*=\s*"([^"]+)")re"));
    const auto table = records::fixed_keys();
    // Comparing whole sets catches both a key missing from the table and a table text that the
    // header does not define.
    EXPECT_EQ(texts, std::set<std::string>(table.begin(), table.end()));
}

}  // namespace
