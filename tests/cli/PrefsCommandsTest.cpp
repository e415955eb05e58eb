#include <gtest/gtest.h>

#include <fstream>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

struct PrefsCommands : ::testing::Test {
    engine::TempDir dir{"oyunlab-cli"};
    std::string data() const { return dir.path().string(); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
        return dir.file(name).string();
    }
};

TEST_F(PrefsCommands, ImportThenDumpGivesTheKeysBackAsJson) {
    const auto file =
        write("in.json", R"({"Session": 2, "PlayerName1": "Ayşe, \"Ali\"\nVeli", "360True2": -3})");
    auto imported = run_oyunlab({"prefs", "import", file, "--data-dir", data() + "/d"});
    ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data() + "/d"});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    EXPECT_EQ(
        dumped.output,
        "{\n  \"360True2\": -3,\n  \"PlayerName1\": \"Ayşe, \\\"Ali\\\"\\nVeli\",\n  \"Session\": 2\n}\n");
}

struct BadImport {
    const char* name;
    const char* json;
    const char* complaint;
};

class BadImports : public PrefsCommands, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImports, AreRefusedWithAReasonAndChangeNothing) {
    const auto good = write("good.json", R"({"Session": 7})");
    ASSERT_EQ(run_oyunlab({"prefs", "import", good, "--data-dir", data()}).exit_code, 0);
    const auto bad = write("bad.json", GetParam().json);
    auto result = run_oyunlab({"prefs", "import", bad, "--data-dir", data()});
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(result.errors.find(GetParam().complaint), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("nothing was changed"), std::string::npos) << result.errors;
    EXPECT_EQ(run_oyunlab({"prefs", "dump", "--data-dir", data()}).output, "{\n  \"Session\": 7\n}\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadImports,
                         ::testing::Values(BadImport{"NotJson", "{\"Session\": ", "bad.json"},
                                           BadImport{"Float", R"({"Session": 8, "Time1": 2.5})", "Time1"},
                                           BadImport{"Bool", R"({"Session": 8, "Policy": true})", "Policy"},
                                           BadImport{"Array", "[1, 2]", "bad.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsCommands, AMissingFileOrAWrongCommandLineIsReported) {
    auto missing = run_oyunlab({"prefs", "import", data() + "/nope.json", "--data-dir", data()});
    EXPECT_NE(missing.exit_code, 0);
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos);
    auto wrong = run_oyunlab({"--no-such-flag"});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_NE(wrong.errors.find("unknown option --no-such-flag"), std::string::npos);
}

}  // namespace
