// Whole-value matching of a withdrawn child's values in the lines of the folder's files:
// a value that is only a part of a longer one (another child's) never matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "research/ChildMarks.h"

namespace {

// The ID comes first, then the child's texts. "Su" is short on purpose, being the beginning of
// Susan, and the values starting with = and - are ones that an export guards with an apostrophe.
const research::ChildMarks kSu("P-7K2M-9XQ4-RT3A", {"Su", "Kırmızı", "=Su", "-Ali"});

// Shared by the CSV and the log tests; names_child is the answer expected for the whole line.
struct LineCase {
    const char* name;
    const char* line;
    bool names_child;
};

// Empty, but a type of its own is needed so that the CSV cases and the log cases can be
// instantiated separately.
class CsvRecordMarks : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvRecordMarks, MatchWholeFieldsOnly) {
    EXPECT_EQ(kSu.in_csv_text(GetParam().line), GetParam().names_child) << GetParam().line;
}

// Quotes decide where a field ends: "Kırmızı, kalem" is one field and so not the value Kırmızı,
// and the field with a line break is "Su\nAnn", not Su. The apostrophe is dropped only as a guard
// before a sign such as = or -, so 'Su remains a different text from Su.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRecordMarks,
    ::testing::Values(LineCase{"Name", "1,Su,Kız,5,not\r\n", true},
                      LineCase{"LongerName", "2,Susan,Kız,5,not\r\n", false},
                      LineCase{"QuotedInfo", "3,Ali,Erkek,6,\"Kırmızı\"\r\n", true},
                      LineCase{"QuotedLongerInfo", "3,Ali,Erkek,6,\"Kırmızı, kalem\"\r\n", false},
                      LineCase{"Id", "P-7K2M-9XQ4-RT3A,2026-03-05T14:22:09Z\n", true},
                      LineCase{"OtherId", "P-7K2M-9XQ4-RT3B,2026-03-05T14:22:09Z\n", false},
                      LineCase{"FieldWithLineBreak", "4,\"Su\nAnn\",Kız\n", false},
                      // An export's spreadsheet guard: "'=Su" is the text "=Su".
                      LineCase{"GuardedFormulaName", "5,\"'=Su\",Kız\r\n", true},
                      LineCase{"GuardedMinusName", "5,\"'-Ali\",Erkek\r\n", true},
                      LineCase{"QuoteBeforeAPlainName", "5,'Su,Kız\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

class LogLineMarks : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineMarks, MatchWholeFieldsAndTheIdInEveryForm) {
    EXPECT_EQ(kSu.in_log_line(GetParam().line), GetParam().names_child) << GetParam().line;
}

// In free text a name has to fill its whole field: "Su Ann" after the colon does not match,
// although Su is a word in it. The ID is looser and matches in lower case and without hyphens, as
// p7k2m9xq4rt3a.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineMarks,
    ::testing::Values(
        LineCase{"OldNameLine", "Ogrencinin Adı: Su", true},
        LineCase{"OldLongerName", "Ogrencinin Adı: Susan", false},
        LineCase{"NameWithSurname", "Ogrencinin Adı: Su Ann", false},
        LineCase{"IdAsTyped", "withdraw: no record carries the participant ID p7k2m9xq4rt3a; nothing", true},
        LineCase{"IdInParentheses", "consent: claimed (P-7K2M-9XQ4-RT3A)", true},
        LineCase{"QuotedInfo", "import: \"Kırmızı\" was kept", true},
        LineCase{"Counts", "withdraw: erased one participant: 1 records, 6 session keys", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlUnescape, ReadsFormAndPercentEscapes) {
    // Plus and %20 both become a space, and %C4%B1 is the two UTF-8 bytes of one ı.
    EXPECT_EQ(research::url_unescape("K%C4%B1rm%C4%B1z%C4%B1+kalem"), "Kırmızı kalem");
    EXPECT_EQ(research::url_unescape("K%C4%B1rm%C4%B1z%C4%B1%20kalem"), "Kırmızı kalem");
    EXPECT_EQ(research::url_unescape("100%"), "100%") << "a cut escape stays as it is";
}

TEST(ChildMarksValues, MatchEscapedFormsWhole) {
    // The text is unescaped first and then compared whole, so the longer "Kırmızı kalem" is no
    // match. An empty text must not be a mark either, or blank fields would count as the child's.
    EXPECT_TRUE(kSu.is_mark("K%C4%B1rm%C4%B1z%C4%B1"));
    EXPECT_FALSE(kSu.is_mark("K%C4%B1rm%C4%B1z%C4%B1+kalem"));
    EXPECT_FALSE(kSu.is_mark(""));
}

// Rows and blocks by the record they belong to: a name or class another child shares,
// a value that happens to equal one of the child's in another column, never takes them.
const research::ChildMarks kAyse("P-7K2M-9XQ4-RT3A",
                                 {"Ayşe", "1", research::ChildMarks::record_text(1)}, {"Ayşe"});

// Input and expected remainder of one table; the header line is kept in each case.
struct RowsCase {
    const char* name;
    const char* csv;
    const char* kept;
};

class RowsByColumns : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsByColumns, GoByParticipantOrSession) {
    const auto kept = kAyse.rows_without_by_columns(GetParam().csv);
    // Has to stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, GetParam().kept);
}

// A participant ID in the row decides, and the session number counts only where that field is
// empty. So session 1 with another ID stays, while session 1 with a blank ID goes. The 1 in the
// columns x and consent_version equals one of the child's values but removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowsByColumns,
    ::testing::Values(
        RowsCase{"ById", "session,participant,name\n1,P-7K2M-9XQ4-RT3A,Ayşe\n2,P-7K2M-9XQ4-RT3B,Ayşe\n",
                 "session,participant,name\n2,P-7K2M-9XQ4-RT3B,Ayşe\n"},
        RowsCase{"ByHandCopiedId", "participant,x\np7k2m9xq4rt3a,1\nP-0000-0000-0000,1\n",
                 "participant,x\nP-0000-0000-0000,1\n"},
        RowsCase{"BySessionWithoutAnId", "session,participant,consent_version\n1,,1\n2,,1\n",
                 "session,participant,consent_version\n2,,1\n"},
        RowsCase{"AnIdBeforeTheSession", "session,participant\n1,P-0000-0000-0000\n", "session,participant\n1,P-0000-0000-0000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowsByColumns, NothingWithoutSuchAHeader) {
    // The header names neither a participant nor a session column. The missing value tells the
    // caller that the rows could not be judged this way, which differs from a table with nothing
    // to remove.
    EXPECT_FALSE(kAyse.rows_without_by_columns("a;b\n1;P-7K2M-9XQ4-RT3A\n").has_value());
}

TEST(MailBlocks, GoByTheirRecordNumber) {
    // The first field alone decides: 1 is the child's record even with another name after it, 11
    // merely begins with the same digit, and the block of record 2 stays although it holds a 1 in
    // other fields.
    EXPECT_TRUE(kAyse.block_is_childs("1,Ali, \"Can\",Kız\r\n"));
    EXPECT_FALSE(kAyse.block_is_childs("11,Ayşe,1\r\n"));
    EXPECT_FALSE(kAyse.block_is_childs("2,1,1\r\n"));
}

// The third constructor argument lists texts that a remaining child has too. Being there overrides
// the second list, so Ayşe is no mark although it stands in both.
TEST(SharedTexts, AreNoMarks) {
    EXPECT_FALSE(kAyse.is_mark("Ayşe")) << "a child who stays has the same name";
    EXPECT_TRUE(kAyse.is_mark("1"));
    EXPECT_FALSE(kAyse.is_mark(research::ChildMarks::record_text(1))) << "a record number is no text";
}

}  // namespace
