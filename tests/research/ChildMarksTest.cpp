// Whole-value matching of a withdrawn child's values in the lines of the folder's files:
// a value that is only a part of a longer one (another child's) never matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "research/ChildMarks.h"

namespace {

const research::ChildMarks kSu("P-7K2M-9XQ4-RT3A", {"Su", "Kırmızı"});

struct LineCase {
    const char* name;
    const char* line;
    bool names_child;
};

class CsvRecordMarks : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvRecordMarks, MatchWholeFieldsOnly) {
    EXPECT_EQ(kSu.in_csv_text(GetParam().line), GetParam().names_child) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRecordMarks,
    ::testing::Values(LineCase{"Name", "1,Su,Kız,5,not\r\n", true},
                      LineCase{"LongerName", "2,Susan,Kız,5,not\r\n", false},
                      LineCase{"QuotedInfo", "3,Ali,Erkek,6,\"Kırmızı\"\r\n", true},
                      LineCase{"QuotedLongerInfo", "3,Ali,Erkek,6,\"Kırmızı, kalem\"\r\n", false},
                      LineCase{"Id", "P-7K2M-9XQ4-RT3A,2026-03-05T14:22:09Z\n", true},
                      LineCase{"OtherId", "P-7K2M-9XQ4-RT3B,2026-03-05T14:22:09Z\n", false},
                      LineCase{"FieldWithLineBreak", "4,\"Su\nAnn\",Kız\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

class LogLineMarks : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineMarks, MatchWholeFieldsAndTheIdInEveryForm) {
    EXPECT_EQ(kSu.in_log_line(GetParam().line), GetParam().names_child) << GetParam().line;
}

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
    EXPECT_EQ(research::url_unescape("K%C4%B1rm%C4%B1z%C4%B1+kalem"), "Kırmızı kalem");
    EXPECT_EQ(research::url_unescape("K%C4%B1rm%C4%B1z%C4%B1%20kalem"), "Kırmızı kalem");
    EXPECT_EQ(research::url_unescape("100%"), "100%") << "a cut escape stays as it is";
}

TEST(ChildMarksValues, MatchEscapedFormsWhole) {
    EXPECT_TRUE(kSu.is_mark("K%C4%B1rm%C4%B1z%C4%B1"));
    EXPECT_FALSE(kSu.is_mark("K%C4%B1rm%C4%B1z%C4%B1+kalem"));
    EXPECT_FALSE(kSu.is_mark(""));
}

}  // namespace
