/*
 * Plays two whole visits of one child by running the program headless, then checks what that run
 * left in its data folder. One test drives everything: the autoplay run comes first, and each
 * later check reads its output through a different door, namely the dumped store, the report file,
 * the exported events and the screenshots. The store serves as the reference for the report, whose
 * expected text is rebuilt from the store's keys and compared byte for byte. Later program runs
 * share the same data folder and only dump or export from it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/render/Picture.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

// Binary mode keeps line endings and UTF-8 bytes unchanged, which the byte-for-byte report
// comparison relies on. A file that cannot be opened gives an empty string rather than an error.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The report block of record n as the store's keys say it must be, up to the device line.
std::string expected_block_start(const nlohmann::json& store, int n) {
    const std::string N = std::to_string(n);
    // The record number is glued to the end of the key: for n = 1, "TouchNumber360" reads
    // "TouchNumber3601". A missing key counts as 0 here and as an empty field in text().
    auto integer = [&](const std::string& prefix) { return std::to_string(store.value(prefix + N, 0)); };
    auto text = [&](const std::string& prefix) { return store.value(prefix + N, std::string()); };
    // The line breaks are not uniform: those before Kartlar, Şekiller and 360 follow a comma,
    // while the one before Emotions and the last one do not. Changing any separator breaks the
    // exact comparison.
    return integer("SessionNumber") + "," + text("PlayerName") + "," + text("PlayerSex") + "," +
           text("PlayerAge") + " Yaş," + text("PlayerInfo") + ",\nKartlar," + text("CardsFinished") + "," +
           text("CardsNotFinished") + "," + integer("Time") + " Saniye Sürdü," + integer("True") +
           " Doğru Tıklama," + integer("Wrong") + " Yanlış Tıklama," + integer("TouchNumber") +
           ",\nŞekiller," + text("ShapesFinished") + "," + text("ShapesNotFinished") + "," +
           integer("ShapesTime") + " Saniye Sürdü," + integer("ShapesTrue") + " Doğru Hareket," +
           integer("ShapesWrong") + " Yanlış Hareket,\n360," + text("360Finished") + "," +
           text("360NotFinished") + "," + integer("360Time") + " Saniye Sürdü," + integer("360True") +
           " Doğru Hareket," + integer("360Wrong") + " Yanlış Hareket," + integer("TouchNumber360") +
           "\nEmotions," + text("EmotionsFinished") + "," + text("EmotionsNotFinished") + "," +
           integer("EmotionsTime") + " Saniye Sürdü," + integer("EmotionsTrue") + " Doğru Hareket," +
           integer("EmotionsWrong") + " Yanlış Hareket," + integer("EmotionsTouchNumber") + "\n";
}

/// The end of the device line: exit time, day time and guide, from the store as it was
/// when the report was written (the quit stamp comes after the data screen).
std::string expected_block_end(int guide) {
    // A guide count of 3 gives ",Still,Still,3" and then an empty line, which closes the block.
    return ",Still,Still," + std::to_string(guide) + "\n\n";
}

/// A picture counts as not blank when it shows many colours over its area.
bool shows_something(const std::filesystem::path& file) {
    const auto picture = render::load_picture(file);
    // A picture that fails to load or is narrower than 100 pixels counts as blank. From 100 pixels
    // on, each sampled row gives at least 15 points (x = 0, 7, ... 98).
    if (!picture || picture->width < 100) return false;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture->height; y += 7)
        for (int x = 0; x < picture->width; x += 7) {
            // Four bytes per pixel, rows stored one after another: at width 100, the pixel x = 7,
            // y = 7 starts at (700 + 7) * 4 = 2828. The cast comes first so that the product is
            // computed in size_t.
            const std::size_t i = (static_cast<std::size_t>(y) * picture->width + x) * 4;
            // Alpha is left out, so pixels differing only in transparency count as one colour.
            colours.insert(picture->rgba[i] << 16 | picture->rgba[i + 1] << 8 | picture->rgba[i + 2]);
        }
    return colours.size() >= 12;
}

TEST(WholeVisit, AutoplayPlaysTwoVisitsThenTheReportHoldsBothRecordsAsTheStoreDoes) {
    engine::TempDir dir{"oyunlab-visit"};
    const auto data = dir.path() / "data";
    const auto shots = dir.path() / "shots";
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the program starts.
    std::ofstream(data / "oyunlab.toml") << "supervisor_codes = [\"Deneme\", \"deneme\"]\n";

    const auto run = run_oyunlab(
        {"--headless", "--autoplay", "--data-dir", data.string(), "--screenshots", shots.string()}, 300);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("autoplay: a second visit of the same child"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("autoplay: the report file is"), std::string::npos) << run.output;

    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data.string()});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    const auto store = nlohmann::json::parse(dumped.output);
    ASSERT_EQ(store.value("Session", 0), 2);
    for (const char* game : {"CardsFinished", "ShapesFinished", "360Finished", "EmotionsFinished"})
        for (int n : {1, 2})
            EXPECT_EQ(store.value(game + std::to_string(n), std::string()), "Tamamlandi") << game << n;

    const std::string report = read_file(data / "Data.txt");
    // Cursor into the report. It moves only past text that has matched, so anything extra between
    // or after the blocks makes a later check fail.
    std::size_t at = 0;
    for (int n : {1, 2}) {
        const std::string start = expected_block_start(store, n);
        ASSERT_EQ(report.compare(at, start.size(), start), 0) << "block " << n << " should start\n"
                                                              << start << "\nbut the report is\n"
                                                              << report;
        at += start.size();
        // The device text is not known in advance, so its end is found by the marker that follows
        // it.
        const std::size_t device_end = report.find(",Still,Still,", at);
        ASSERT_NE(device_end, std::string::npos) << report;
        const std::string device = report.substr(at, device_end - at);
        EXPECT_TRUE(device.rfind("Desktop,", 0) == 0 || device.rfind("Unknown,", 0) == 0) << device;
        // Stops before the marker, not after it, because expected_block_end() begins with that
        // same text.
        at = device_end;
        const std::string end = expected_block_end(store.value("GuideCount" + std::to_string(n), 0));
        ASSERT_EQ(report.compare(at, end.size(), end), 0) << report;
        at += end.size();
    }
    EXPECT_EQ(at, report.size()) << "two blocks and nothing else";
    // The quit after the data screen stamps the newest record, opened from "Entry 1".
    EXPECT_TRUE(store.contains("ExitTime2"));
    EXPECT_FALSE(store.contains("ExitTime1"));

    // Every game's play wrote its events in order: started first, completed once (a game
    // may still bring its next shape or ball after it), times never going back, answers
    // after the question or shape they answer.
    const auto exported =
        run_oyunlab({"export", "--events", "--format", "json", "--data-dir", data.string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.errors;
    // Grouped by play number, keeping the export's row order within each play, so the checks below
    // test that order too. Rows whose play is 0 or less are left out.
    std::map<int, std::vector<nlohmann::json>> plays;
    const auto exported_document = nlohmann::json::parse(exported.output);
    for (const auto& event : exported_document["rows"])
        if (event["play"].get<int>() > 0) plays[event["play"].get<int>()].push_back(event);
    std::set<std::string> games;
    for (const auto& [play, events] : plays) {
        // A play enters the map only together with its first event, so front() always has an
        // element.
        const std::string game = events.front()["game"];
        games.insert(game);
        EXPECT_EQ(events.front()["kind"], "play_started") << game;
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const auto& e) { return e["kind"] == "completed"; }),
                  1)
            << game;
        bool shown = false;
        // Starts at 1 because each event is compared with the one before it; the first was checked
        // above.
        for (std::size_t i = 1; i < events.size(); ++i) {
            EXPECT_GE(events[i]["time_ms"].get<long>(), events[i - 1]["time_ms"].get<long>())
                << game << " event " << i;
            shown = shown || events[i]["kind"] == "shown";
            if (events[i]["kind"] == "right") {
                EXPECT_TRUE(shown) << game << ": an answer before anything was shown";
            }
        }
    }
    EXPECT_EQ(plays.size(), 8u) << "four games, two visits";
    EXPECT_EQ(games, (std::set<std::string>{"Cards", "Emotions", "Shapes", "Throwing"}));

    std::set<std::string> scenes;
    // The iterator throws if the folder does not exist, so a run that saved no screenshots cannot
    // pass unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        EXPECT_TRUE(shows_something(entry.path())) << entry.path().filename() << " is blank";
        scenes.insert(entry.path().filename().string());
    }
    for (const char* scene : {"Entry.png", "Entry_2.png", "Emotions.png", "Cards_1.png", "Match.png",
                              "360.png", "RouterEmotions.png", "Entry_1.png", "DataScene.png"}) {
        const bool found = std::any_of(scenes.begin(), scenes.end(), [&](const std::string& name) {
            // Skips a three-character prefix and compares the whole rest, so "Entry.png" does not
            // match a picture of "Entry_1.png". The size check keeps compare() from throwing on
            // shorter names.
            return name.size() > 3 && name.compare(3, std::string::npos, scene) == 0;
        });
        EXPECT_TRUE(found) << "no picture of " << scene;
    }
}

}  // namespace
