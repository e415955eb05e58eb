/*
 * Builds two charts as strings of SVG markup, or a short paragraph when there is nothing to draw.
 * The daily chart reads its input in two passes: the first goes over all sites to find the date
 * span and the highest count, which fix the scale, and the second draws each site's line, dots and
 * legend entry. The completion chart needs no first pass, since each bar is scaled against its own
 * game's started count. Site and game names go through escape before they enter the markup.
 */
#include "server/page/SvgPlots.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace server::page {

namespace {

// For the daily chart these leave a plotting area 510 wide (720 - 60 - 150) and 200 high (240 - 10
// - 30). The wide right margin is where its legend is written.
constexpr int kWidth = 720, kHeight = 240, kLeft = 60, kBottom = 30, kTop = 10, kRight = 150;
constexpr const char* kColours[] = {"#1b6ca8", "#d1495b", "#2e933c", "#edae49", "#6a4c93", "#00798c"};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

/// "YYYY-MM-DD" as a day; nothing for any other text.
std::optional<std::chrono::sys_days> day_of(const std::string& text) {
    int year = 0;
    unsigned month = 0, day = 0;
    // The length test turns away short forms such as "2024-3-5", which sscanf alone would accept;
    // the result 3 means that year, month and day were all read.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u", &year, &month, &day) != 3)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // A date can have the right form and still not exist, such as 2023-02-30; it must be dropped
    // before the conversion to a day count.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

std::string date_text(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

}  // namespace

std::string events_per_day_plot(Language language, const std::vector<SiteDays>& sites) {
    std::optional<std::chrono::sys_days> first, last;
    // Starts at 1, not 0, because y_of divides by it: with only zero counts the line then lies on
    // the axis.
    std::int64_t most = 1;
    for (const SiteDays& site : sites)
        for (const auto& [day, events] : site.days) {
            const auto date = day_of(day);
            // An unreadable day must not widen the span. The loops below skip the same days, so
            // what they draw agrees with first and last.
            if (!date) continue;
            first = first ? std::min(*first, *date) : *date;
            last = last ? std::max(*last, *date) : *date;
            most = std::max(most, events);
        }
    // first and last are set together, so this one test covers both. It also catches sites whose
    // days are all unreadable.
    if (!first)
        return "<p id=\"events-plot\">" + std::string(say(language, "Henüz olay yok.", "No events yet.")) +
               "</p>";
    const int span = static_cast<int>((*last - *first).count());
    // With a single day the span is 0, so the step is 0 too and everything sits at x = 60. A span
    // of 10 days gives a step of 51.
    const double step = span > 0 ? double(kWidth - kLeft - kRight) / double(span) : 0;
    const double plot_height = kHeight - kTop - kBottom;
    // SVG's y grows downwards, so the share is taken from 1: the highest count lands at y = 10,
    // half of it at 110 and zero at 210.
    auto y_of = [&](std::int64_t events) {
        return kTop + plot_height * (1.0 - double(events) / double(most));
    };
    auto x_of = [&](int day) { return kLeft + step * day; };

    std::string svg =
        "<svg id=\"events-plot\" role=\"img\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
        std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
        std::to_string(kHeight) + "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"12\"><title>" +
        std::string(say(language, "Günlük olaylar, okula göre", "Events per day per site")) + "</title>";
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + number(y_of(0)) + "\" x2=\"" +
           std::to_string(kWidth - kRight) + "\" y2=\"" + number(y_of(0)) + "\" stroke=\"#888\"/>";
    // A text's y is its baseline; the extra 4 brings the middle of the digits level with the
    // height they label.
    svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + number(y_of(most) + 4) +
           "\" text-anchor=\"end\">" + std::to_string(most) + "</text><text x=\"" +
           std::to_string(kLeft - 6) + "\" y=\"" + number(y_of(0) + 4) + "\" text-anchor=\"end\">0</text>";
    svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kHeight - 8) + "\">" +
           date_text(*first) + "</text><text x=\"" + std::to_string(kWidth - kRight) + "\" y=\"" +
           std::to_string(kHeight - 8) + "\" text-anchor=\"end\">" + date_text(*last) + "</text>";
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Colours repeat in order when there are more sites than colours: the seventh site gets
        // the first colour again.
        const char* colour = kColours[i % std::size(kColours)];
        // Every day of the span, a day without events at 0, so a line never bridges a gap.
        std::vector<std::int64_t> per_day(static_cast<std::size_t>(span) + 1, 0);
        // The index stays within 0 to span because first and last were taken over these same days.
        // Narrowing the first pass without this loop would write outside the vector.
        for (const auto& [day, events] : sites[i].days)
            if (const auto date = day_of(day))
                per_day[static_cast<std::size_t>((*date - *first).count())] += events;
        std::string points;
        for (int day = 0; day <= span; ++day)
            points += number(x_of(day)) + "," + number(y_of(per_day[static_cast<std::size_t>(day)])) + " ";
        svg += "<polyline class=\"site\" data-site=\"" + escape(sites[i].site) +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + points + "\"/>";
        // Dots mark only the days in the input, so a day filled in with 0 has a line but no dot.
        // The nested title is what a browser shows on hovering.
        for (const auto& [day, events] : sites[i].days)
            if (const auto date = day_of(day))
                svg += "<circle cx=\"" + number(x_of(static_cast<int>((*date - *first).count()))) +
                       "\" cy=\"" + number(y_of(events)) + "\" r=\"3\" fill=\"" + colour + "\"><title>" +
                       escape(sites[i].site) + " " + escape(day) + ": " + std::to_string(events) +
                       "</title></circle>";
        // The legend lies in the right margin at x = 580, 16 apart: the first site at y = 24, the
        // second at 40.
        svg += "<text x=\"" + std::to_string(kWidth - kRight + 10) + "\" y=\"" +
               std::to_string(kTop + 14 + 16 * int(i)) + "\" fill=\"" + colour + "\">" +
               escape(sites[i].site) + "</text>";
    }
    return svg + "</svg>";
}

std::string completion_plot(Language language, const std::vector<GameCompletion>& games) {
    if (games.empty())
        return "<p id=\"completion-plot\">" + std::string(say(language, "Henüz oyun yok.", "No plays yet.")) +
               "</p>";
    constexpr int kBar = 22, kLabel = 110, kBarWidth = 420;
    // The height grows with the number of games: three give 10 + 66 + 10 = 86.
    const int height = kTop + kBar * static_cast<int>(games.size()) + kTop;
    std::string svg = "<svg id=\"completion-plot\" role=\"img\" width=\"" + std::to_string(kWidth) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(kWidth) +
                      " " + std::to_string(height) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"12\"><title>" +
                      std::string(say(language, "Oyuna göre tamamlanma", "Completion per game")) + "</title>";
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameCompletion& game = games[i];
        // Nothing started counts as 0 instead of dividing by zero, and the cap at 1 keeps the bar
        // inside its track. With 3 of 4 completed the share is 0.75, the bar 315.0 wide and the
        // label "3 / 4 (75.0%)".
        const double share =
            game.started > 0 ? std::min(1.0, double(game.completed) / double(game.started)) : 0.0;
        const int y = kTop + kBar * static_cast<int>(i);
        svg += "<text x=\"" + std::to_string(kLabel - 6) + "\" y=\"" + std::to_string(y + 15) +
               "\" text-anchor=\"end\">" + escape(game.game) + "</text>";
        // The grey track has to come before the green bar, as SVG paints later elements over
        // earlier ones.
        svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
               std::to_string(kBarWidth) + "\" height=\"16\" fill=\"#eee\"/>";
        svg += "<rect class=\"completed\" data-game=\"" + escape(game.game) + "\" x=\"" +
               std::to_string(kLabel) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
               number(kBarWidth * share) + "\" height=\"16\" fill=\"#2e933c\"/>";
        svg += "<text x=\"" + std::to_string(kLabel + kBarWidth + 8) + "\" y=\"" + std::to_string(y + 15) +
               "\">" + std::to_string(game.completed) + " / " + std::to_string(game.started) + " (" +
               number(100.0 * share) + "%)</text>";
    }
    return svg + "</svg>";
}

}  // namespace server::page
