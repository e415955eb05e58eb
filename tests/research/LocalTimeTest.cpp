/*
 * Checks the local time texts written with events and the name of the device's time zone. Both
 * tests steer the process through the TZ variable, which is shared state, so each sets it for its
 * cases and resets it at the end. Expected texts are fixed strings built from UTC moments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/services/TimeZone.h"
#include "research/LocalTime.h"

namespace {

using namespace std::chrono;

// Builds the moment from a UTC calendar date, so it does not depend on the zone a case has set.
system_clock::time_point utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} + seconds{second} +
           milliseconds{ms};
}

// tzset makes the C library read the changed TZ; setenv alone only changes the variable.
void set_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

struct LocalCase {
    const char* zone;
    system_clock::time_point when;
    const char* text;
};

// The New York pair lies one millisecond apart in UTC, yet the local text jumps from
// 01:59:59.999-05:00 to 03:00:00.000-04:00. For Kolkata, 18:30 UTC plus 5:30 is midnight, so day,
// month and year all change.
TEST(LocalTime, IsTheLocalClockWithTheOffsetOfThatMoment) {
    const LocalCase cases[] = {
        {"Europe/Istanbul", utc(2027, 1, 3, 6, 14, 5, 250), "2027-01-03T09:14:05.250+03:00"},
        {"UTC", utc(2027, 1, 3, 6, 14, 5, 7), "2027-01-03T06:14:05.007+00:00"},
        // Both sides of a daylight-saving change, and a zone west of Greenwich.
        {"America/New_York", utc(2027, 3, 14, 6, 59, 59, 999), "2027-03-14T01:59:59.999-05:00"},
        {"America/New_York", utc(2027, 3, 14, 7, 0, 0), "2027-03-14T03:00:00.000-04:00"},
        {"Asia/Kolkata", utc(2026, 12, 31, 18, 30, 0), "2027-01-01T00:00:00.000+05:30"},
    };
    for (const LocalCase& c : cases) {
        set_zone(c.zone);
        EXPECT_EQ(research::local_iso_text(c.when), c.text) << c.zone;
        // A new cache for each case, since a text kept from the previous zone would carry the
        // wrong offset.
        research::LocalTimeTexts texts;
        // The cached form agrees within a second, across seconds and across the change.
        for (int step = -1500; step <= 1500; step += 250) {
            const auto at = c.when + milliseconds{step};
            EXPECT_EQ(texts.text(at), research::local_iso_text(at)) << c.zone << " " << step;
        }
    }
    // Later tests in this process would otherwise run in the last case's zone.
    set_zone("UTC");
}

TEST(TimeZone, IsTheIanaNameFromTzOrElseTheSystemsZone) {
    const struct {
        const char* tz;
        std::string expected;  // empty: the system's own zone (as without TZ)
    } cases[] = {
        {"Europe/Istanbul", "Europe/Istanbul"},
        {":Europe/Istanbul", "Europe/Istanbul"},
        {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"EET-2EEST", ""},  // a POSIX rule names no zone
    };
    // With TZ unset the call gives the system's own zone, the value expected for a rule that names
    // no zone.
    unsetenv("TZ");
    const std::string system_zone = engine::device_time_zone();
    // A leading colon and a zoneinfo folder path are stripped down to the zone's name.
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(engine::device_time_zone(), c.expected.empty() ? system_zone : c.expected) << c.tz;
    }
    unsetenv("TZ");
}

}  // namespace
