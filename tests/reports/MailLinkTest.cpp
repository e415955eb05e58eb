/*
 * Checks how stored play records become a mailto link and whether that link is opened. The fixture
 * writes the mailbox setting, a test imports its records, and start_scene builds a small scene
 * whose MailSender acts when SendEmail is called. The body is built at that press, so settings and
 * records must be in place before it, and AllAppended stays empty until then. Results are read
 * back from the file of opened links, the status text and the log. Other tests call the escaping
 * functions and open_url directly.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>

#include "platform/engine/GameObject.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Text.h"
#include "reports/MailSender.h"
#include "reports/mailTo.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

constexpr const char* kPrefix = "mailto:rapor@oyunlab.test?subject=Rapor&body=";

/// Percent-decoding written here, independent of the escaping under test.
std::string percent_decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes only when two characters follow the percent sign, so a cut-off "%4" at the end
        // is copied as it stands. "%2B" becomes the one byte 0x2B.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct MailLink : ::testing::Test {
    TestWorld world;

    void SetUp() override {
        unsetenv("OYUNLAB_REPORT_MAILBOX");
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before reload_settings runs.
        std::ofstream(world.data_folder() / "oyunlab.toml") << "report_mailbox = \"rapor@oyunlab.test\"\n";
        world.reload_settings();
    }
    reports::MailSender& start_scene() {
        world.add_scene("Link", [](engine::Scene& scene) {
            auto& object = scene.create("MailLink");
            // The right side of an assignment is evaluated first, so the Text is added before the
            // MailSender that points to it.
            object.add<reports::MailSender>().statusText = &object.add<ui::Text>();
            object.add<reports::mailTo>();
        });
        world.load("Link");
        world.step();
        return world.get<reports::MailSender>("MailLink");
    }
    /// Records 1..count, each as full as a played record.
    void records(int count) {
        engine::PrefsStore::Snapshot keys{{"Session", count}};
        for (int n = 1; n <= count; ++n) {
            const std::string s = std::to_string(n);
            keys["PlayerName" + s] = "Öğrenci " + s;
            keys["PlayerInfo" + s] = "Sınıf " + std::to_string(n % 30) + ", sabah grubu";
            for (const char* prefix :
                 {"True", "Wrong", "Time", "ShapesTrue", "ShapesWrong", "ShapesTime", "360True", "360Wrong",
                  "360Time", "EmotionsTrue", "EmotionsWrong", "EmotionsTime"})
                keys[prefix + s] = n % 300;
            for (const char* prefix : {"CardsFinished", "ShapesFinished", "360Finished", "EmotionsFinished"})
                keys[prefix + s] = std::string("Tamamlandi");
            keys["DayTime" + s] = std::string("23.12.2026 14:05:09");
        }
        ASSERT_TRUE(world.prefs().import(keys));
    }
    std::string status(reports::MailSender& sender) { return sender.statusText->text; }
    // A missing value becomes an empty string, so the tests compare with "" to show that nothing
    // was opened.
    std::string opened_links() { return world.files().read_text(engine::kOpenedLinksFile).value_or(""); }
};

TEST_F(MailLink, TwoRecordsGiveTwoEscapedBlocksWithBareNumbersAndTheAppVersion) {
    ASSERT_TRUE(world.prefs().import({{"Session", 2},
                                      {"SessionNumber1", 1},
                                      {"PlayerName1", std::string("Ali Veli")},
                                      {"PlayerSex1", std::string("Erkek")},
                                      {"PlayerAge1", std::string("5")},
                                      {"PlayerInfo1", std::string("x+y")},
                                      {"Time1", 95},
                                      {"True1", 13},
                                      {"Wrong1", 2},
                                      {"ShapesTime1", 12},
                                      {"360Wrong1", 4},
                                      {"EmotionsTrue1", 10},
                                      {"CardsFinished1", std::string("Tamamlandi")},
                                      {"ExitTime1", 0},
                                      {"DayTime1", std::string("01.02.2027 09:00:00")},
                                      {"GuideCount1", 1},
                                      {"SessionNumber2", 2},
                                      {"PlayerName2", std::string("Ayşe")}}));
    auto& sender = start_scene();
    EXPECT_EQ(sender.AllAppended, "") << "the body is built at the press, not when the screen opens";
    EXPECT_EQ(sender.a, 0);
    sender.SendEmail();

    // Time1 95, True1 13 and Wrong1 2 appear in that order, followed by 0 for a number that was
    // not stored. An ExitTime stored as 0 prints "0", while record 2 has no ExitTime or DayTime
    // and prints "Still" for both. Absent texts leave their field blank.
    const std::string body =
        "1,Ali Veli,Erkek,5,x+y,\n"
        "Kartlar,Tamamlandi,,95,13,2,0,\n"
        "Şekiller,,,12,0,0,\n"
        "360,,,0,0,4,0\n"
        "Emotions,,,0,10,0,0\n"
        "Desktop,Test Model,9.8.7,0,01.02.2027 09:00:00,1\n\n"
        "2,Ayşe,,,,\n"
        "Kartlar,,,0,0,0,0,\n"
        "Şekiller,,,0,0,0,\n"
        "360,,,0,0,0,0\n"
        "Emotions,,,0,0,0,0\n"
        "Desktop,Test Model,9.8.7,Still,Still,0\n\n";
    EXPECT_EQ(sender.AllAppended, body);
    EXPECT_EQ(sender.exitTime, "Still");

    const std::string link = opened_links();
    // A backward search from position 0 can match only at the start. Failure must stop the test,
    // because the link is cut by the prefix length below.
    ASSERT_EQ(link.rfind(kPrefix, 0), 0u) << link;
    ASSERT_EQ(link.back(), '\n');
    // Removes the prefix in front and the one line feed that ends each entry of the opened links
    // file.
    const std::string escaped =
        link.substr(std::string(kPrefix).size(), link.size() - std::string(kPrefix).size() - 1);
    EXPECT_EQ(escaped.find_first_of(" +\n,"), std::string::npos) << "unescaped characters in " << escaped;
    EXPECT_NE(escaped.find("Ali%20Veli"), std::string::npos);
    EXPECT_NE(escaped.find("x%2By"), std::string::npos);
    EXPECT_EQ(escaped.find("test-device"), std::string::npos);  // the device name is never in the body
    // Line breaks reach the mail application as CRLF, as mailto links carry them.
    std::string body_with_crlf;
    for (char c : body) body_with_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(percent_decode(escaped), body_with_crlf);
    // The blank line closing the last record is two CRLF pairs, four bytes at three characters
    // each, hence 12.
    EXPECT_EQ(escaped.substr(escaped.size() - 12), "%0D%0A%0D%0A");

    // Every press opens the same link again.
    sender.SendEmail();
    // The second entry equals the first only if the press rebuilds the body; appending to the old
    // one would list the records twice.
    EXPECT_EQ(opened_links(), link + link);
}

TEST_F(MailLink, NoRecordOpensTheLinkWithAnEmptyBody) {
    auto& sender = start_scene();
    EXPECT_EQ(sender.AllAppended, "");
    sender.SendEmail();
    // Without records the link still carries recipient and subject, and nothing follows "body="
    // except the line feed of the file.
    EXPECT_EQ(opened_links(), std::string(kPrefix) + "\n");
}

TEST_F(MailLink, WithoutAMailboxNothingOpensAndTheMissingSettingIsNamed) {
    std::filesystem::remove(world.data_folder() / "oyunlab.toml");
    world.reload_settings();
    auto& sender = start_scene();
    sender.SendEmail();
    EXPECT_EQ(opened_links(), "");
    EXPECT_TRUE(world.log().contains("report_mailbox is not set"));
    EXPECT_TRUE(world.log().contains("oyunlab.toml"));
    EXPECT_EQ(status(sender), "E-posta bağlantısı açılamadı: ayarlarda rapor adresi (report_mailbox) yok.");
}

struct LinkSize {
    int records;
    bool fits;
};

struct MailLinkSize : MailLink, ::testing::WithParamInterface<LinkSize> {};

TEST_P(MailLinkSize, ALinkTooLongForTheOpenerIsNotHandedOverAndTheScreenSaysWhatToDo) {
    records(GetParam().records);
    auto& sender = start_scene();
    sender.SendEmail();
    // The link the press built.
    const std::size_t size = sender.link("rapor@oyunlab.test").size();
    // Confirms the row's own assumption first: with shorter records or a larger limit, a row could
    // otherwise exercise the wrong branch.
    ASSERT_EQ(size <= engine::max_link_bytes(), GetParam().fits) << size << " bytes";

    if (GetParam().fits) {
        EXPECT_EQ(opened_links(), sender.link("rapor@oyunlab.test") + "\n");
        EXPECT_EQ(status(sender), "Bağlantı e-posta uygulamasına verildi: açılan iletide Gönder'e basın.");
    } else {
        EXPECT_EQ(opened_links(), "") << "never handed over, never reported as opened";
        EXPECT_EQ(status(sender),
                  "Kayıtlar bir e-posta bağlantısına sığmayacak kadar çok (" +
                      std::to_string(GetParam().records) +
                      " kayıt). Raporu \"Raporu Gönder\" ile gönderin ya da \"Dışa Aktar\" ile "
                      "dosyaya yazın.");
        EXPECT_TRUE(world.log().contains("the link opener can take; nothing was opened"));
    }
}

INSTANTIATE_TEST_SUITE_P(Records, MailLinkSize,
                         ::testing::Values(LinkSize{100, true}, LinkSize{400, false}, LinkSize{1000, false}),
                         [](const auto& info) { return std::to_string(info.param.records) + "Records"; });

TEST_F(MailLink, TheMailboxIsEscapedSoItCannotAddRecipientsOrFields) {
    EXPECT_EQ(reports::MailSender::escape_mailbox("rapor@oyunlab.test"), "rapor@oyunlab.test");
    // An unescaped "?" would start the header fields of the mailto link and "&" would add another,
    // so both are encoded along with "=". The "@" stays, since an address needs it.
    EXPECT_EQ(reports::MailSender::escape_mailbox("a@b.c?cc=x@y.z&body=hi"),
              "a@b.c%3Fcc%3Dx@y.z%26body%3Dhi");
    auto& sender = start_scene();
    EXPECT_EQ(sender.link("a@b.c?cc=x@y.z").rfind("mailto:a@b.c%3Fcc%3Dx@y.z?subject=Rapor&body=", 0), 0u);
}

TEST(MyEscapeURL, SpacesBecomePercentTwentyAndEverythingElseIsPercentEncoded) {
    // Letters outside ASCII are encoded per UTF-8 byte, so "ş" gives "%C5%9F". A space must be
    // "%20" because mail links take "+" as a plain plus sign. The line feed becomes "%0A" alone,
    // so the CRLF seen in a full link is not made by this function.
    const std::pair<const char*, const char*> cases[] = {
        {"Rapor", "Rapor"},
        {"Ali Veli", "Ali%20Veli"},
        {"a+b", "a%2Bb"},
        {"1,2\n", "1%2C2%0A"},
        {"Ayşe ığü", "Ay%C5%9Fe%20%C4%B1%C4%9F%C3%BC"},
        {"-._~", "-._~"},
        {"&?=#%", "%26%3F%3D%23%25"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(reports::MailSender::MyEscapeURL(text), escaped) << text;
}

/// Starts /bin/true with one argument of `bytes` bytes; the error of the start (0: started).
int start_with_argument_of(std::size_t bytes) {
    std::string argument(bytes, 'x');
    char* argv[] = {const_cast<char*>("true"), argument.data(), nullptr};
    pid_t pid = 0;
    // The error is returned directly and not through errno. The null environment passes no
    // variables, so their size cannot influence the result.
    const int error = posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, nullptr);
    if (error == 0) waitpid(pid, nullptr, 0);
    return error;
}

TEST(OpenUrl, TheLinkLimitIsTheLongestArgumentAProgramCanBeGiven) {
    EXPECT_EQ(start_with_argument_of(engine::max_link_bytes()), 0);
    // One byte more must fail. Linux limits a single argument string separately from the total of
    // all arguments, and the terminating null counts towards it.
    EXPECT_EQ(start_with_argument_of(engine::max_link_bytes() + 1), E2BIG);

    TestWorld world;
    // The text before the filling is 23 characters long, so the link has exactly max_link_bytes()
    // bytes and the extra "a" below goes one over.
    const std::string longest = "https://example.org/?q=" + std::string(engine::max_link_bytes() - 23, 'a');
    EXPECT_TRUE(engine::open_url(longest));
    EXPECT_FALSE(engine::open_url(longest + "a"));
    EXPECT_EQ(world.files().read_text(engine::kOpenedLinksFile), longest + "\n");
}

TEST(OpenUrl, OnlyWebAndMailLinksAreOpened) {
    TestWorld world;
    EXPECT_TRUE(engine::open_url("https://example.org/anket"));
    EXPECT_TRUE(engine::open_url("HTTP://example.org"));
    EXPECT_TRUE(engine::open_url("mailto:a@b.c"));
    EXPECT_FALSE(engine::open_url("file:///etc/passwd"));
    EXPECT_FALSE(engine::open_url("javascript:alert(1)"));
    // The opened links file holds one link per line, so a link with a line feed would look like
    // two.
    EXPECT_FALSE(engine::open_url("https://example.org/\nsecond line"));
    EXPECT_FALSE(engine::open_url("no scheme"));
    EXPECT_EQ(world.files().read_text(engine::kOpenedLinksFile),
              "https://example.org/anket\nHTTP://example.org\nmailto:a@b.c\n");
    EXPECT_EQ(
        world.log().count(
            "links: refused to open \"file:///etc/passwd\": only http, https and mailto links are opened"),
        1);
}

}  // namespace
