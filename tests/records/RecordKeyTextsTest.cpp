/*
 * Scans the C++ sources under src/ for string literals and fails where a key's text is spelled
 * outside its home file. source_files() lists the files, read() loads each one, LiteralScanner
 * extracts the literals with their lines, and the tests compare them with the key sets taken from
 * the records tables. kNotKeys exempts literals that merely look like keys. The remaining tests
 * guard the method itself: that the schema spells each key once, that the scanner reads a sample
 * correctly, and that no exemption has gone stale.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/KeyTypes.h"
#include "records/RecordSchema.h"

// The session record's key texts are spelled in the schema alone, the device's fixed keys in
// Keys.h alone: every reader and writer goes through their names, so a key added or renamed
// there reaches all of them, and one spelled elsewhere would be a second list that nothing
// keeps in step.
namespace {

namespace fs = std::filesystem;

const fs::path kSource = OYUNLAB_TEST_SOURCE_DIR;
const std::string kSchemaFile = "src/records/RecordSchema.cpp";
const std::string kFixedKeysFile = "src/records/Keys.h";

/// A string literal of the code (comments are skipped: they may quote a key).
struct Literal {
    // The text as spelled between the quotes, with escapes left undecoded: "a\"b" keeps its
    // backslash.
    std::string text;
    int line;
};

// A file that cannot be opened gives an empty string, and so no literals, rather than an error.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks the code once from start to end. It keeps a reference to the text, so the string must
// outlive the scanner.
class LiteralScanner {
public:
    explicit LiteralScanner(const std::string& code) : code_(code) {}

    // The list is moved out, so a scanner yields its literals once. Returning by value lets a loop
    // run over a temporary scanner's result after the scanner and its text are gone.
    std::vector<Literal> literals() {
        while (at_ < code_.size()) step();
        return std::move(found_);
    }

private:
    // compare() clips at the end of the text, so looking ahead near the end simply fails to match.
    // It would throw if at_ passed the size, which advance() prevents.
    bool ahead(std::string_view text) const { return code_.compare(at_, text.size(), text) == 0; }
    // The one place that moves at_, so that no newline is passed without being counted in line_.
    void advance(std::size_t n = 1) {
        for (std::size_t i = 0; i < n && at_ < code_.size(); ++i) line_ += code_[at_++] == '\n';
    }
    void skip_to(std::string_view end) {
        while (at_ < code_.size() && !ahead(end)) advance();
        advance(end.size());
    }

    // The order matters: comments go first so that quotes inside them are ignored, and R" goes
    // before the plain quote because raw text has no escapes and ends differently. Each branch
    // moves at least one character, which lets literals() finish.
    void step() {
        if (ahead("//")) return skip_to("\n");
        if (ahead("/*")) return skip_to("*/");
        if (ahead("R\"")) return raw_literal();
        if (code_[at_] == '"') return literal();
        // A quote after a digit separates digits (1'000'000).
        if (code_[at_] == '\'' && !(at_ > 0 && std::isdigit(static_cast<unsigned char>(code_[at_ - 1]))))
            return character();
        advance();
    }

    void literal() {
        // Taken before moving, so the literal is reported at the line where it opens.
        const int line = line_;
        advance();
        std::string text;
        while (at_ < code_.size() && code_[at_] != '"' && code_[at_] != '\n') {
            // A backslash is copied together with the character after it, so an escaped quote does
            // not end the literal.
            if (code_[at_] == '\\') {
                text += code_[at_];
                advance();
            }
            text += code_[at_];
            advance();
        }
        advance();
        found_.push_back({text, line});
    }

    void raw_literal() {
        const int line = line_;
        advance(2);
        std::string delimiter;
        while (at_ < code_.size() && code_[at_] != '(') delimiter += code_[at_], advance();
        advance();
        // For R"x(Time)x" the delimiter is x, the end is )x" and the text is Time. Without a
        // closing mark the rest of the file is taken. The text is then walked with advance()
        // instead of jumped over, to keep the line count right.
        const std::string end = ")" + delimiter + "\"";
        const std::size_t close = code_.find(end, at_);
        const std::size_t stop = close == std::string::npos ? code_.size() : close;
        found_.push_back({code_.substr(at_, stop - at_), line});
        while (at_ < stop) advance();
        advance(end.size());
    }

    // Character literals are skipped whole: the quote in '"' would otherwise open a string and
    // turn the code after it inside out. An escape takes two characters, so '\'' ends at its last
    // quote.
    void character() {
        advance();
        while (at_ < code_.size() && code_[at_] != '\'' && code_[at_] != '\n')
            advance(code_[at_] == '\\' ? 2 : 1);
        advance();
    }

    const std::string& code_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::vector<Literal> found_;
};

/// A literal that is a key's text but names something else.
struct NotAKey {
    // Relative to the source root with forward slashes, as source_files() gives it, because the
    // two are compared as text.
    std::string file;
    std::string text;
    const char* what;
};

const std::vector<NotAKey> kNotKeys = {
    {"src/records/PlayerData.cpp", "CardsFinished", "the recorder's operation of that name"},
    {"src/records/PlayerData.cpp", "CardsNotFinished", "the recorder's operation of that name"},
    {"src/records/DataShapes.cpp", "ShapesFinished", "the recorder's operation of that name"},
    {"src/records/DataShapes.cpp", "ShapesNotFinished", "the recorder's operation of that name"},
    {"src/records/EmotionData.cpp", "EmotionsFinished", "the recorder's operation of that name"},
    {"src/records/EmotionData.cpp", "EmotionsNotFinished", "the recorder's operation of that name"},
    {"src/scenes/DataScene.cpp", "Time", "the ending of a game column's label name (CardsTime)"},
    {"src/scenes/DataScene.cpp", "True", "the ending of a game column's label name (CardsTrue)"},
    {"src/scenes/DataScene.cpp", "Wrong", "the ending of a game column's label name (CardsWrong)"},
    {"src/records/PlayerData.cpp", "TouchCount", "the recorder's operation of that name"},
    {"src/records/Manager360.cpp", "TouchCount", "the recorder's operation of that name"},
    {"src/records/EmotionData.cpp", "TouchCountEmotions", "the recorder's operation of that name"},
    {"src/entry/canvasAnim.cpp", "Policy", "the entry screen's operation of that name"},
    {"src/scenes/Entry.cpp", "Policy", "the policy button and the operation it calls"},
};

// Exempts a text in one file, not everywhere: "True" is accepted in DataScene.cpp but still
// reported in a file that has no entry for it.
bool names_something_else(const std::string& file, const std::string& text) {
    for (const NotAKey& other : kNotKeys)
        if (other.file == file && other.text == text) return true;
    return false;
}

std::vector<std::string> source_files() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back(fs::relative(entry.path(), kSource).generic_string());
    }
    return files;
}

std::set<std::string> key_texts() {
    std::set<std::string> texts;
    for (const records::RecordKey* entry : records::record_keys()) texts.emplace(entry->prefix);
    return texts;
}

std::set<std::string> fixed_key_texts() {
    std::set<std::string> texts;
    for (std::string_view key : records::fixed_keys()) texts.emplace(key);
    return texts;
}

/// Where a text may be spelled: the schema for the record's keys, Keys.h for the fixed ones.
std::string home_of(const std::string& text) {
    return key_texts().contains(text) ? kSchemaFile : kFixedKeysFile;
}

TEST(RecordKeyTexts, AreSpelledInTheirTablesAlone) {
    std::set<std::string> keys = key_texts();
    // merge() leaves behind texts already present, so a text shared by both tables, or repeated
    // within one, makes the set smaller than the two tables' sizes added up.
    keys.merge(fixed_key_texts());
    ASSERT_EQ(keys.size(), records::record_keys().size() + records::fixed_keys().size())
        << "one text, two keys";
    const std::vector<std::string> files = source_files();
    // With no files the loop below would pass without having read anything.
    ASSERT_GT(files.size(), 100u) << "the sources were not found under " << kSource;
    for (const std::string& file : files) {
        const std::string code = read(kSource / file);
        for (const Literal& literal : LiteralScanner(code).literals())
            if (keys.contains(literal.text) && file != home_of(literal.text) &&
                !names_something_else(file, literal.text))
                ADD_FAILURE() << file << ":" << literal.line << " spells the key \"" << literal.text
                              << "\": use its name in " << home_of(literal.text);
    }
}

TEST(RecordKeyTexts, TheSchemaSpellsEveryKeyOnce) {
    const std::string code = read(kSource / kSchemaFile);
    // A multiset keeps repeats, so a key spelled twice counts 2 and a missing one counts 0; both
    // fail.
    std::multiset<std::string> spelled;
    const std::set<std::string> keys = key_texts();
    for (const Literal& literal : LiteralScanner(code).literals())
        if (keys.contains(literal.text)) spelled.insert(literal.text);
    for (const std::string& key : keys) EXPECT_EQ(spelled.count(key), 1u) << key;
}

// The scanner finds literals where the code has them and nowhere else; else the test above
// could pass on files it did not read.
TEST(RecordKeyTexts, TheScannerSeesCodeLiteralsAndSkipsComments) {
    const std::string code =
        "// \"360Wrong\" in a comment\n"
        "/* \"True\" in a block */ f(\"360Wrong\");\n"
        "g('\"', R\"x(Time)x\", \"a\\\"b\", 1'000);\nh(\"True\");\n";
    std::vector<std::string> texts;
    for (const Literal& literal : LiteralScanner(code).literals()) texts.push_back(literal.text);
    // The quoted keys in the two comments are absent, while the double quote in '"' and the
    // separator in 1'000 have not upset the literals after them.
    EXPECT_EQ(texts, (std::vector<std::string>{"360Wrong", "Time", "a\\\"b", "True"}));
    EXPECT_EQ(LiteralScanner(code).literals().front().line, 2);
}

// An exemption that outlived its literal would silently hide a real key spelled there later.
TEST(RecordKeyTexts, EveryExceptionStillNamesAKeyTextInItsFile) {
    std::set<std::string> keys = key_texts();
    keys.merge(fixed_key_texts());
    for (const NotAKey& other : kNotKeys) {
        EXPECT_TRUE(keys.contains(other.text)) << other.text << " is no key any more: drop it from the list";
        bool found = false;
        for (const Literal& literal : LiteralScanner(read(kSource / other.file)).literals())
            found = found || literal.text == other.text;
        EXPECT_TRUE(found) << other.file << " no longer spells \"" << other.text
                           << "\": drop it from the list";
    }
}

}  // namespace
