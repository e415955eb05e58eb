/*
 * Checks how settings are read from a TOML file in the data folder and from environment variables,
 * which win over the file, and what is logged when a value is missing or wrong. Most tests use one
 * fixture that clears the variables, writes a file, loads it and keeps the log lines for
 * comparison. Bad values are reported while loading and dropped; require() and usable() come
 * later, when a feature asks for its setting. Tables of cases drive the suites for full screen,
 * flags, mailboxes and wrong values.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/FullScreen.h"
#include "platform/input/InputPump.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kPassword = "Gizli-Parola-42";

/// Sets an environment variable for one test and restores its absence afterwards.
struct ScopedEnv {
    std::string name;
    // The final 1 overwrites a value that is already set. The destructor unsets the variable and
    // does not bring back a former value, which is enough here because SetUp() has already cleared
    // the variables these tests set.
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) { setenv(name.c_str(), value, 1); }
    ~ScopedEnv() { unsetenv(name.c_str()); }
};

// GoogleTest builds a new fixture object for each test, so the folder and the log both start empty
// and line counts can be exact.
struct SettingsFile : ::testing::Test {
    engine::TempDir dir{"oyunlab-settings"};
    engine::Log log;

    void SetUp() override {
        log.set_echo(engine::Log::Echo::Off);
        // A variable left over from the developer's shell would override the file and change the
        // results. A new setting that these tests read needs its variable in this list too.
        for (const char* name :
             {"OYUNLAB_SUPERVISOR_CODES", "OYUNLAB_INFO_PAGE_URL", "OYUNLAB_SURVEY_URL",
              "OYUNLAB_REPORT_MAILBOX", "OYUNLAB_SMTP_HOST", "OYUNLAB_SMTP_PASSWORD", "OYUNLAB_SMTP_USER",
              "OYUNLAB_SMTP_PORT", "OYUNLAB_SMTP_CA_FILE", "OYUNLAB_SMTP_TIMEOUT_SECONDS",
              "OYUNLAB_CONSENT_PER_CHILD", "OYUNLAB_FULL_SCREEN"})
            unsetenv(name);
    }
    // Writes the text over any earlier file and loads it. The stream is a temporary, closed at the
    // end of its statement, so the whole text is in the file before Settings::load() opens it.
    // Everything reported while loading lands in the fixture's log.
    engine::Settings load(const std::string& text) {
        std::ofstream(dir.file("oyunlab.toml"), std::ios::binary) << text;
        return engine::Settings::load(dir.path(), log);
    }
    bool log_mentions(const std::string& fragment) { return log.contains(fragment); }
};

TEST_F(SettingsFile, AMissingFileLeavesEverySettingAbsentAndTheUseNamesSettingAndFile) {
    // Goes past the fixture's load(), which would create the file. A missing file is a normal
    // state and logs nothing by itself.
    const auto settings = engine::Settings::load(dir.path(), log);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(settings.get("smtp_host"), std::nullopt);
    EXPECT_TRUE(settings.list("supervisor_codes").empty());
    // The port and the timeout have defaults, 587 and 60, whereas get() on an absent setting gives
    // nullopt.
    EXPECT_EQ(settings.port(), 587);
    EXPECT_EQ(settings.timeout_seconds(), 60);

    // Only now, when something needs the setting, is a line logged. The last argument is the
    // caller's own account of what will not happen, and it ends the message.
    EXPECT_EQ(settings.require("survey_url", log, "the survey form is not opened"), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "settings: survey_url is not set; add it to " +
                                  dir.file("oyunlab.toml").string() +
                                  " or set OYUNLAB_SURVEY_URL; the survey form is not opened");
}

TEST_F(SettingsFile, ReadsEveryKindOfValue) {
    const auto settings = load(
        "# supervisor settings\n"
        "supervisor_codes = [\"1234\", 5678]\n"
        "survey_url = \"https://example.org/anket?id=3\"\n"
        "report_mailbox = \"rapor@example.org\"\n"
        "smtp_host = \"smtp.example.org\"\n"
        "smtp_port = 2525\n"
        "smtp_password = \"" +
        std::string(kPassword) + "\"\n");
    // The number 5678 in the file comes back as the text "5678", so codes may be written with or
    // without quotes.
    EXPECT_EQ(settings.list("supervisor_codes"), (std::vector<std::string>{"1234", "5678"}));
    EXPECT_EQ(settings.get("survey_url"), "https://example.org/anket?id=3");
    EXPECT_EQ(settings.get("smtp_host"), "smtp.example.org");
    EXPECT_EQ(settings.port(), 2525);
    EXPECT_EQ(settings.get("smtp_password"), kPassword);
    EXPECT_EQ(settings.get("smtp_user"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsFile, ASingleCodeIsAOneElementList) {
    // A lone text where a list is expected is taken as a list of one, so the brackets are
    // optional.
    EXPECT_EQ(load("supervisor_codes = \"2468\"\n").list("supervisor_codes"),
              std::vector<std::string>{"2468"});
}

TEST_F(SettingsFile, AMalformedFileIsReportedWithItsLineAndNotUsed) {
    const auto settings = load("smtp_host = \"smtp.example.org\"\n\nsurvey_url = \"https://unterminated\n");
    EXPECT_EQ(settings.get("smtp_host"), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("oyunlab.toml line 3, column"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("the file is not used"), std::string::npos) << log.lines()[0];
}

TEST_F(SettingsFile, AMalformedPasswordLineNeverShowsThePassword) {
    // With the closing quote missing, the parser fails inside the password itself, where an error
    // message that quotes the source would reveal it. The check below looks for its first part
    // only, so a shortened quotation would be caught too.
    load("smtp_host = \"h\"\nsmtp_password = \"" + std::string(kPassword) + "\n");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("line 2"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find("Gizli"), std::string::npos) << log.lines()[0];
}

TEST_F(SettingsFile, WrongTypesAndUnknownKeysAreIgnoredWithTheirLine) {
    const auto settings =
        load("smtp_port = \"abc\"\nsupervisor_codes = [true]\nsmtp_hots = \"typo\"\nsmtp_host = \"h\"\n");
    EXPECT_EQ(settings.port(), 587);
    EXPECT_TRUE(settings.list("supervisor_codes").empty());
    EXPECT_EQ(settings.get("smtp_host"), "h");
    EXPECT_TRUE(log_mentions("line 1: smtp_port must be a whole number"));
    EXPECT_TRUE(log_mentions("line 2: every element of supervisor_codes must be a text"));
    EXPECT_TRUE(log_mentions("line 3: unknown setting \"smtp_hots\" is ignored"));
}

// One start of the window. The kind of screen decides only when the file gives no usable value;
// true or false in the file wins over it.
struct FullScreenCase {
    const char* file;  ///< the settings file's text
    bool touch_screen;
    bool full_screen;      ///< how the window starts
    const char* log_says;  ///< a part of the log, or "" for no line
};

struct FullScreenSetting : SettingsFile, ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenSetting, DecidesHowTheWindowStartsAndSaysSoWhenItIsNotSet) {
    const auto settings = load(GetParam().file);
    EXPECT_EQ(app::full_screen_at_start(settings, GetParam().touch_screen, log), GetParam().full_screen);
    // An empty log_says demands an entirely empty log, with nothing from loading and nothing from
    // the decision.
    if (*GetParam().log_says)
        EXPECT_TRUE(log_mentions(GetParam().log_says)) << log.lines().size();
    else
        EXPECT_TRUE(log.lines().empty());
}

// The first two cases set the value against the screen, true without touch and false with it, so
// they show that the file wins. In the other four the screen decides. The text "evet" and the
// number 1 are not read as true: with 1 and no touch screen the program starts in a window.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullScreenSetting,
    ::testing::Values(
        FullScreenCase{"full_screen = true\n", false, true, ""},
        FullScreenCase{"full_screen = false\n", true, false, ""},
        FullScreenCase{"", true, true, "full_screen is not set; starting in full screen"},
        FullScreenCase{"", false, false, "full_screen is not set; starting in a window"},
        FullScreenCase{"full_screen = \"evet\"\n", true, true, "full_screen must be true or false"},
        FullScreenCase{"full_screen = 1\n", false, false, "full_screen must be true or false"}));

TEST(FullScreenKeys, AreF11AndAltEnterOnly) {
    EXPECT_TRUE(input::is_full_screen_key(SDLK_F11, KMOD_NONE));
    // Left and right Alt both count, and so do the main and the keypad Enter; these two lines
    // cover each of the four once.
    EXPECT_TRUE(input::is_full_screen_key(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(input::is_full_screen_key(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(input::is_full_screen_key(SDLK_RETURN, KMOD_NONE)) << "Enter alone ends typing";
    EXPECT_FALSE(input::is_full_screen_key(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(input::is_full_screen_key(SDLK_F10, KMOD_NONE));
}

TEST_F(SettingsFile, EnvironmentVariablesOverrideTheFile) {
    ScopedEnv host("OYUNLAB_SMTP_HOST", "override.example.org");
    // The text is split at commas, blanks around a piece are trimmed and empty pieces are dropped,
    // so this gives 1234 and 9876. The result replaces the file's list and is not merged with it:
    // the code "1" is gone.
    ScopedEnv codes("OYUNLAB_SUPERVISOR_CODES", " 1234, 9876 ,,");
    ScopedEnv port("OYUNLAB_SMTP_PORT", "465");
    const auto settings = load("smtp_host = \"file.example.org\"\nsupervisor_codes = [\"1\"]\n");
    EXPECT_EQ(settings.get("smtp_host"), "override.example.org");
    EXPECT_EQ(settings.list("supervisor_codes"), (std::vector<std::string>{"1234", "9876"}));
    EXPECT_EQ(settings.port(), 465);
}

TEST_F(SettingsFile, TheEnvironmentStillAppliesWhenTheFileIsMalformed) {
    ScopedEnv mailbox("OYUNLAB_REPORT_MAILBOX", "rapor@example.org");
    // The text is not valid TOML, so the address can come only from the variable.
    const auto settings = load("this is not toml\n");
    EXPECT_EQ(settings.get("report_mailbox"), "rapor@example.org");
}

TEST_F(SettingsFile, ThePasswordIsNeverInTheLogOrTheDump) {
    ScopedEnv password("OYUNLAB_SMTP_PASSWORD", kPassword);
    // The wrong port and the unknown key are there to make the log speak, and require() adds a
    // further line; on a silent log the search at the end would prove nothing.
    const auto settings = load("smtp_host = \"h\"\nsmtp_port = \"x\"\nbogus = 1\n");
    settings.require("report_mailbox", log, "no mail");
    EXPECT_EQ(settings.get("smtp_password"), kPassword);
    // The dump holds just the settings that have a value: the rejected port and the unknown key
    // are absent. The fixed three stars do not give away the password's length either.
    EXPECT_EQ(settings.dump(), "smtp_host = h\nsmtp_password = ***\n");
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

struct FlagCase {
    const char* name;
    const char* file;         // the file's text
    const char* environment;  // OYUNLAB_CONSENT_PER_CHILD, or null
    bool expected;
    const char* logged;  // a fragment the log must hold, or null for a quiet log
};

class SettingsFlag : public SettingsFile, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SettingsFlag, ConsentPerChildIsTrueOnlyWhenSaidSo) {
    // The answer is true for a real true in the file or the text "true" in the variable; absent or
    // unreadable values count as false. The variable wins in both directions. A quoted "true" is
    // refused in the file, where TOML has its own boolean type, but accepted from the environment,
    // where every value is text.
    const FlagCase& c = GetParam();
    // The optional keeps the variable set until the test ends, past both load() and flag(), and
    // stays empty when the case has no variable.
    std::optional<ScopedEnv> env;
    if (c.environment) env.emplace("OYUNLAB_CONSENT_PER_CHILD", c.environment);
    const auto settings = load(c.file);
    EXPECT_EQ(settings.flag("consent_per_child", log), c.expected);
    if (c.logged)
        EXPECT_TRUE(log_mentions(c.logged)) << (log.lines().empty() ? "(quiet)" : log.lines().back());
    else
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFlag,
    ::testing::Values(FlagCase{"Absent", "", nullptr, false, nullptr},
                      FlagCase{"True", "consent_per_child = true\n", nullptr, true, nullptr},
                      FlagCase{"False", "consent_per_child = false\n", nullptr, false, nullptr},
                      FlagCase{"TextInTheFile", "consent_per_child = \"true\"\n", nullptr, false,
                               "line 1: consent_per_child must be true or false"},
                      FlagCase{"NumberInTheFile", "consent_per_child = 1\n", nullptr, false,
                               "consent_per_child must be true or false"},
                      FlagCase{"EnvironmentTurnsItOn", "consent_per_child = false\n", "true", true, nullptr},
                      FlagCase{"EnvironmentTurnsItOff", "consent_per_child = true\n", "false", false,
                               nullptr},
                      FlagCase{"EnvironmentNonsense", "", "yes", false,
                               "consent_per_child must be true or false, not \"yes\"; it counts as false"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(SettingsExample, TheShippedExampleFileReadsWithoutComplaint) {
    engine::TempDir dir{"oyunlab-settings-example"};
    // The copy gets the name that load() looks for, so the example goes through the same reading
    // as a user's own file.
    std::filesystem::copy_file(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/assets/oyunlab.example.toml",
                               dir.file("oyunlab.toml"));
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    // This test does not use the SettingsFile fixture and has to clear variables itself; one that
    // is set would hide what the example says for that setting.
    for (const char* name : {"OYUNLAB_SMTP_PASSWORD", "OYUNLAB_SMTP_HOST", "OYUNLAB_SUPERVISOR_CODES",
                             "OYUNLAB_CONSENT_PER_CHILD"})
        unsetenv(name);
    const auto settings = engine::Settings::load(dir.path(), log);
    // Calling front() is fine on an empty log here, because GoogleTest evaluates the streamed
    // message only when the check fails.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(settings.list("supervisor_codes").empty()) << "no code works until the study sets one";
    EXPECT_EQ(settings.get("smtp_password"), std::nullopt);  // left empty on purpose
    EXPECT_EQ(settings.port(), 587);
    EXPECT_TRUE(settings.flag("consent_per_child", log)) << "the example asks for a consent per child";
}

}  // namespace

namespace {

struct MailboxValue {
    const char* value;
    bool plain;
};

struct ReportMailbox : SettingsFile, ::testing::WithParamInterface<MailboxValue> {};

TEST_P(ReportMailbox, OnlyOnePlainAddressIsTakenAndAnyOtherIsAnErrorWithItsLine) {
    const auto settings = load("smtp_host = \"mail.example.org\"\nreport_mailbox = \"" +
                               std::string(GetParam().value) + "\"\n");
    if (GetParam().plain) {
        EXPECT_EQ(settings.get("report_mailbox"), GetParam().value);
        EXPECT_TRUE(log.lines().empty());
    } else {
        EXPECT_EQ(settings.get("report_mailbox"), std::nullopt);
        // Exactly one line: a refused address is reported once, at loading, before anything asks
        // for it.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "settings: " + dir.file("oyunlab.toml").string() +
                                      " line 2: report_mailbox must be one plain e-mail address "
                                      "(name@example.org); the setting is ignored, so nothing is mailed");
    }
}

// Dots, plus, underscore and inner hyphens are accepted. Among the refused, "?cc=", "&body=", the
// comma and the display name are more than one bare address. The rest break its form: a blank, no
// @, a domain without a dot, a leading or doubled dot before the @, and a domain that begins with
// a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportMailbox,
    ::testing::Values(MailboxValue{"rapor@oyunlab.test", true},
                      MailboxValue{"ali.veli+lab_2@mail-1.example.org", true},
                      MailboxValue{"a@b.c?cc=x@y.z", false}, MailboxValue{"a@b.c?cc=other", false},
                      MailboxValue{"Lab <lab@example.org>", false}, MailboxValue{"a@b.org, c@d.org", false},
                      MailboxValue{"a b@example.org", false}, MailboxValue{"nobody", false},
                      MailboxValue{"a@localhost", false}, MailboxValue{".a@example.org", false},
                      MailboxValue{"a..b@example.org", false}, MailboxValue{"a@-x.org", false},
                      MailboxValue{"a@example.org&body=x", false}));

TEST_F(SettingsFile, ABadMailboxInTheEnvironmentIsNamedAndNoOtherAddressIsUsed) {
    // The file's address is valid, yet it does not step in for the bad variable: mail would then
    // go to an address that the variable was set to replace.
    ScopedEnv bad("OYUNLAB_REPORT_MAILBOX", "a@b.org?cc=c@d.org");
    const auto settings = load("report_mailbox = \"rapor@example.org\"\n");
    EXPECT_EQ(settings.get("report_mailbox"), std::nullopt);
    EXPECT_TRUE(
        log_mentions("settings: OYUNLAB_REPORT_MAILBOX: report_mailbox must be one plain e-mail address"));
}

// One bad line, the setting it spoils and the complaint expected for it. The setting is named
// separately because the test asks for it again after loading.
struct WrongValue {
    const char* name;
    const char* line;  // the file's second line (the first is a valid host)
    const char* setting;
    const char* complaint;  // what the log says, after "line 2: "
};

class SettingsWrongValue : public SettingsFile, public ::testing::WithParamInterface<WrongValue> {};

TEST_P(SettingsWrongValue, IsReportedWithKeyAndLineAndItsFeatureSaysItIsNotConfigured) {
    const WrongValue& wrong = GetParam();
    const auto settings = load(std::string("smtp_host = \"h\"\n") + wrong.line + "\n");
    EXPECT_TRUE(log_mentions(std::string("line 2: ") + wrong.complaint)) << log.lines().front();
    EXPECT_TRUE(log_mentions("the setting is not used, and what needs it is not configured"));
    EXPECT_EQ(settings.get(wrong.setting), std::nullopt) << "never replaced by a default silently";
    // Drops the messages from loading, so that what follows can come only from usable() and
    // require().
    log.clear();
    EXPECT_FALSE(settings.usable(wrong.setting, log, "the report is not mailed"));
    EXPECT_EQ(settings.require(wrong.setting, log, "the report is not mailed"), std::nullopt);
    ASSERT_FALSE(log.lines().empty());
    // A rejected setting is worded differently from one that was never given, which require()
    // reports as "is not set; add it to".
    EXPECT_NE(log.lines().front().find(std::string("settings: ") + wrong.setting + " is not configured ("),
              std::string::npos)
        << log.lines().front();
    EXPECT_TRUE(settings.usable("smtp_host", log, "")) << "the other settings stay";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsWrongValue,
    ::testing::Values(
        WrongValue{"PortTooLarge", "smtp_port = 99999", "smtp_port",
                   "smtp_port must be a whole number from 1 to 65535, not 99999"},
        WrongValue{"PortZero", "smtp_port = 0", "smtp_port",
                   "smtp_port must be a whole number from 1 to 65535"},
        WrongValue{"PortAsText", "smtp_port = \"587\"", "smtp_port", "smtp_port must be a whole number"},
        WrongValue{"NegativeTimeout", "smtp_timeout_seconds = -5", "smtp_timeout_seconds",
                   "smtp_timeout_seconds must be a whole number from 1 to 3600, not -5"},
        WrongValue{"FractionalTimeout", "smtp_timeout_seconds = 2.5", "smtp_timeout_seconds",
                   "smtp_timeout_seconds must be a whole number"},
        WrongValue{"UrlAsNumber", "survey_url = 3", "survey_url", "survey_url must be a text in quotes"},
        WrongValue{"HostAsBoolean", "smtp_user = true", "smtp_user", "smtp_user must be a text in quotes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AnEnvironmentNumberOutOfRangeIsReportedAndNotUsed) {
    ScopedEnv port("OYUNLAB_SMTP_PORT", "70000");
    // The valid 2525 in the file is not used in place of the rejected 70000, so the setting is
    // unusable altogether.
    const auto settings = load("smtp_port = 2525\n");
    EXPECT_TRUE(log_mentions(
        "environment variable OYUNLAB_SMTP_PORT: smtp_port must be a whole number from 1 to 65535"));
    EXPECT_FALSE(settings.usable("smtp_port", log, "the report is not mailed"));
}

}  // namespace
