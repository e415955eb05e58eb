// supervisor_codes in plain text and as hashes, under the desktop's rule and under a web
// site's, whose settings file anyone can fetch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/services/CodeHash.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "support/TempDir.h"

using engine::Settings;
using Rule = engine::Settings::CodeRule;

namespace {

struct CodeSettings : ::testing::Test {
    engine::TempDir dir{"oyunlab-code-settings"};
    engine::Log log;
    std::string hash = *engine::code_hash::make("Kaplan");

    void SetUp() override {
        log.set_echo(engine::Log::Echo::Off);
        // A value left in the developer's shell would take the place of the file's codes and
        // change what the tests see.
        unsetenv("OYUNLAB_SUPERVISOR_CODES");
    }
    void TearDown() override { unsetenv("OYUNLAB_SUPERVISOR_CODES"); }
    // Rewrites the same file on each call; the unnamed stream closes at the end of its statement,
    // so the text is written out before the settings are read. The log is not cleared here between
    // calls.
    Settings load(const std::string& text, Rule rule) {
        std::ofstream(dir.file("oyunlab.toml"), std::ios::binary) << text;
        return Settings::load(dir.path(), log, rule);
    }
};

struct RuleCase {
    const char* name;
    Rule rule;
    bool plain;        // a plain code beside the hash
    bool taken;        // the codes are used
    const char* told;  // a fragment of the log line, or "" for none
};

class CodeRules : public CodeSettings, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(CodeRules, TakeHashesEverywhereAndPlainCodesOnlyWhereTheFileIsPrivate) {
    const RuleCase c = GetParam();
    const auto settings = load(
        "supervisor_codes = [\n  \"" + hash + "\",\n" + (c.plain ? "  \"kaplan\",\n" : "") + "]\n", c.rule);
    EXPECT_EQ(settings.list("supervisor_codes").empty(), !c.taken) << log.lines().size();
    EXPECT_EQ(settings.refused("supervisor_codes"), !c.taken);
    EXPECT_EQ(settings.plain_codes_refused(), !c.taken);
    // An empty fragment means that nothing at all may be logged, not merely that no text is looked
    // for.
    if (*c.told) {
        EXPECT_TRUE(log.contains(c.told)) << (log.lines().empty() ? "" : log.lines().back());
    } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    EXPECT_FALSE(log.contains("kaplan")) << "the code itself is never logged";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeRules,
    ::testing::Values(RuleCase{"DesktopHash", Rule::PlainOrHash, false, true, ""},
                      RuleCase{"DesktopPlain", Rule::PlainOrHash, true, true, ""},
                      RuleCase{"WebHash", Rule::HashOnly, false, true, ""},
                      RuleCase{
                          "WebPlain", Rule::HashOnly, true, false,
                          "oyunlab.toml line 3: element 2 of supervisor_codes is a code in plain text, and "
                          "anyone can read a web site's settings file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeSettings, APlainCodeFromTheEnvironmentIsRefusedUnderTheWebRuleToo) {
    setenv("OYUNLAB_SUPERVISOR_CODES", "Kaplan", 1);
    const auto web = load("", Rule::HashOnly);
    EXPECT_TRUE(web.list("supervisor_codes").empty());
    EXPECT_TRUE(web.plain_codes_refused());
    EXPECT_TRUE(log.contains("environment variable OYUNLAB_SUPERVISOR_CODES: element 1 of supervisor_codes"));
    // A comma parts the codes in the variable. The desktop's rule takes both, the hash and the
    // plain code, so two are listed.
    setenv("OYUNLAB_SUPERVISOR_CODES", (hash + ",Kaplan").c_str(), 1);
    const auto desktop = load("", Rule::PlainOrHash);
    EXPECT_EQ(desktop.list("supervisor_codes").size(), 2u);
}

TEST_F(CodeSettings, ABrokenHashInTheEnvironmentReplacesNoGoodFileValueSilently) {
    // Only the first 40 characters of the hash are set. The variable still takes the place of the
    // file's list, so the good hash there is not fallen back on and the list ends up empty.
    setenv("OYUNLAB_SUPERVISOR_CODES", hash.substr(0, 40).c_str(), 1);
    const auto settings = load("supervisor_codes = [\"" + hash + "\"]\n", Rule::PlainOrHash);
    EXPECT_TRUE(settings.list("supervisor_codes").empty());
    EXPECT_TRUE(
        log.contains("environment variable OYUNLAB_SUPERVISOR_CODES: element 1 of supervisor_codes is "
                     "meant as a hash, but it is not a whole argon2id hash"));
}

TEST(CodeHash, MatchesItsCodeExactlyAndAPlainCodeByteForByte) {
    const std::string hash = *engine::code_hash::make("Kaplan");
    EXPECT_TRUE(engine::code_hash::problem(hash).empty());
    EXPECT_TRUE(engine::code_hash::matches("Kaplan", hash));
    // Another case, a trailing space, an empty code and a missing letter all have to fail, so a
    // code must not be trimmed or case-folded before it is compared.
    for (const char* other : {"kaplan", "Kaplan ", "", "Kapla"})
        EXPECT_FALSE(engine::code_hash::matches(other, hash)) << other;
    // With plain text as the second argument the two are compared as they are, so case counts here
    // too.
    EXPECT_TRUE(engine::code_hash::matches("Kaplan", "Kaplan"));
    EXPECT_FALSE(engine::code_hash::matches("kaplan", "Kaplan"));
    EXPECT_FALSE(engine::code_hash::matches("Kaplan", hash.substr(0, hash.size() - 1)))
        << "a cut hash opens nothing";
}

}  // namespace
