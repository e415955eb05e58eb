/*
 * Checks the JSON form of a preference store: one function writes a snapshot as a flat object, the
 * other reads it back or gives no result and an error text. Round trips run in memory and through
 * two database files, as a dump has to arrive in another store unchanged. The remaining cases fix
 * what is accepted: strings and 32-bit whole numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/store/PrefsJson.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

TEST(PrefsJsonTest, DumpIsSortedIndentedAndKeepsUtf8) {
    // The keys are given out of order and come out sorted. Equal contents therefore give equal
    // text, which the store test below relies on when it compares two dumps.
    const PrefsStore::Snapshot values{{"Session", 2}, {"PlayerSex1", "Kız"}, {"Guide", -1}};
    EXPECT_EQ(prefs_to_json(values),
              "{\n"
              "  \"Guide\": -1,\n"
              "  \"PlayerSex1\": \"Kız\",\n"
              "  \"Session\": 2\n"
              "}\n");
    EXPECT_EQ(prefs_to_json({}), "{}\n");
}

TEST(PrefsJsonTest, DumpAndReadGiveBackTheSameValues) {
    // Quotes, a newline, a tab and a backslash need escaping, and commas and Turkish letters stand
    // in keys as well as values. The empty text and the zero must survive as values of their own
    // type and not vanish.
    const PrefsStore::Snapshot values{{"PlayerName1", "Şükrü Güleç"},
                                      {"PlayerInfo1", "sınıf 2, öğretmen \"Ayşe\"\nikinci satır"},
                                      {"a,b", "virgül, var"},
                                      {"Empty", ""},
                                      {"Min", INT32_MIN},
                                      {"Max", INT32_MAX},
                                      {"İğüşöçĞÜŞÖÇı", "tab\there\\"},
                                      {"Zero", 0}};
    std::string error;
    const auto back = prefs_from_json(prefs_to_json(values), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, values);
}

class PrefsJsonStoreTest : public StoreFixture, public ::testing::Test {};

TEST_F(PrefsJsonStoreTest, DumpOfOneStoreImportsIntoAnotherUnchanged) {
    std::string dump;
    {
        auto source = PrefsStore::open(dir.file("source.db"), log);
        source->set_string("PlayerName1", "Gülşen Çakır");
        source->set_string("PlayerInfo1", "okul: \"Atatürk\", 3. sınıf\nnot, virgül");
        source->set_int("Session", 1);
        source->set_int("ExitTime1", 0);
        dump = prefs_to_json(source->snapshot());
    }
    std::string error;
    const auto values = prefs_from_json(dump, error);
    ASSERT_TRUE(values) << error;
    {
        // The inner block closes the target before it is opened again, so the comparison reads
        // what reached the file.
        auto target = open_store();
        ASSERT_TRUE(target->import(*values));
    }
    auto reopened = open_store();
    EXPECT_EQ(prefs_to_json(reopened->snapshot()), dump);
    EXPECT_EQ(reopened->get_string("PlayerInfo1"), "okul: \"Atatürk\", 3. sınıf\nnot, virgül");
}

struct BadInput {
    const char* name;
    const char* text;
    const char* error_part;
};

class PrefsJsonBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(PrefsJsonBadInputTest, IsRefusedWithAReasonNamingTheKey) {
    std::string error;
    // A bad value refuses the whole text: in the Float case the valid Session before it is not
    // returned either.
    EXPECT_FALSE(prefs_from_json(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().error_part), std::string::npos) << error;
}

// The number 3.0 is refused although it is whole. 2147483648 and -2147483649 lie one step outside
// the 32-bit range, and the huge number does not fit 64 bits either, so none of them may wrap
// round to a valid value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsJsonBadInputTest,
    ::testing::Values(BadInput{"Empty", "", "not valid JSON"},
                      BadInput{"Truncated", R"({"Session": 1)", "not valid JSON"},
                      BadInput{"TrailingComma", R"({"Session": 1,})", "not valid JSON"},
                      BadInput{"Array", R"([1, 2])", "top level must be an object"},
                      BadInput{"Number", "7", "top level must be an object"},
                      BadInput{"Float", R"({"Session": 1, "Time1": 2.5})", "key \"Time1\""},
                      BadInput{"WholeFloat", R"({"Time1": 3.0})",
                               "key \"Time1\": expected a string or a 32-bit"},
                      BadInput{"Bool", R"({"Policy": true})", "key \"Policy\""},
                      BadInput{"Null", R"({"Guide": null})", "key \"Guide\""},
                      BadInput{"NestedArray", R"({"List": [1]})", "key \"List\""},
                      BadInput{"NestedObject", R"({"Obj": {"a": 1}})", "key \"Obj\""},
                      BadInput{"AboveInt32", R"({"Big": 2147483648})", "key \"Big\""},
                      BadInput{"BelowInt32", R"({"Small": -2147483649})", "key \"Small\""},
                      BadInput{"HugeNumber", R"({"Huge": 123456789012345678901234567890})", "key \"Huge\""}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(PrefsJsonTest, Int32LimitsAreAccepted) {
    std::string error;
    // These are the outermost accepted values, each one step inside a refused case above.
    const auto values = prefs_from_json(R"({"Max": 2147483647, "Min": -2147483648})", error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(*values, (PrefsStore::Snapshot{{"Max", INT32_MAX}, {"Min", INT32_MIN}}));
}

}  // namespace
}  // namespace engine
