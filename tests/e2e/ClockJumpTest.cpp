// The system clock set back an hour in the middle of a play (libfaketime, with a window on
// SDL's dummy driver, so the real clocks are used): the seconds played and the run's length
// stay right, and "DayTime" is the local wall-clock text after the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"

using testing_support::LiveProcess;

namespace {

std::filesystem::path faketime_library() {
    std::error_code ignored;
    for (const auto& folder : std::filesystem::directory_iterator("/usr/lib", ignored)) {
        const auto library = folder.path() / "faketime" / "libfaketime.so.1";
        if (std::filesystem::exists(library, ignored)) return library;
    }
    return {};
}

// "dd.MM.yyyy HH:mm:ss" in local time, as seconds since the epoch.
std::time_t parse_local(const std::string& text) {
    std::tm local{};
    std::istringstream(text) >> std::get_time(&local, "%d.%m.%Y %H:%M:%S");
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(ClockJump, SettingTheClockBackMidPlayKeepsDurationsRightAndTheDateLocal) {
    const auto library = faketime_library();
    if (library.empty()) GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
    testing_support::ChildDataFolder child("oyunlab-clock-jump", testing_support::registered_child());
    const auto offset = child.file("offset");
    std::ofstream(offset) << "+0\n";
    std::ofstream(child.file("play.txt")) << "until-scene 5 Entry 1\nwait 0.5\nclick MatchClick\n"
                                             "until-scene 5 Match\nwait 1.5\nwait 1.5\n"
                                             "hold RouterShapesButton 1\nuntil-scene 2 RouterShapes\nquit\n";
    // Under the sanitizers: libfaketime is loaded before ASan's runtime, and the system's
    // D-Bus library that SDL's window start uses keeps one buffer to the end.
    const auto suppressions = child.file("lsan.supp");
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const char* asan = std::getenv("ASAN_OPTIONS");
    LiveProcess::Options options;
    // A display name makes the run use a window (on the dummy driver) and the real clocks.
    options.env = {"DISPLAY=:99",
                   "LD_PRELOAD=" + library.string(),
                   "FAKETIME_TIMESTAMP_FILE=" + offset.string(),
                   "FAKETIME_NO_CACHE=1",
                   "FAKETIME_DONT_FAKE_MONOTONIC=1",
                   "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                       "verify_asan_link_order=0",
                   "LSAN_OPTIONS=suppressions=" + suppressions.string()};
    LiveProcess game({"--data-dir", child.data(), "--script", child.file("play.txt").string()}, options);
    ASSERT_TRUE(game.wait_for_line("script 6: wait 1.5")) << game.output();
    std::ofstream(offset, std::ios::trunc) << "-3600\n";
    const std::time_t after_jump = std::time(nullptr) - 3600;

    ASSERT_EQ(game.wait(), 0) << game.output();
    ASSERT_FALSE(game.has_line("running headless")) << "the run must use the real clocks";

    const auto store = child.store();
    // Three seconds of play; more only when the machine stalls a frame.
    EXPECT_GE(store.value("ShapesTime2", -1), 3) << store.dump();
    EXPECT_LE(store.value("ShapesTime2", -1), 5) << store.dump();
    EXPECT_GE(store.value("ExitTime2", -1), 3);
    EXPECT_LE(store.value("ExitTime2", -1), 6);
    const std::time_t stamped = parse_local(store.value("DayTime2", ""));
    EXPECT_GE(stamped, after_jump - 1) << store.value("DayTime2", "");
    EXPECT_LE(stamped, after_jump + 10) << store.value("DayTime2", "");
}

}  // namespace
