#include "server/page/SvgPlots.h"

#include <algorithm>
#include <map>
#include <set>

namespace server::page {

namespace {

constexpr int kWidth = 720, kHeight = 240, kLeft = 60, kBottom = 30, kTop = 10, kRight = 150;
constexpr const char* kColours[] = {"#1b6ca8", "#d1495b", "#2e933c", "#edae49", "#6a4c93", "#00798c"};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::string events_per_day_plot(Language language, const std::vector<SiteDays>& sites) {
    std::set<std::string> every_day;
    std::int64_t most = 1;
    for (const SiteDays& site : sites)
        for (const auto& [day, events] : site.days) {
            every_day.insert(day);
            most = std::max(most, events);
        }
    if (every_day.empty())
        return "<p id=\"events-plot\">" + std::string(say(language, "Henüz olay yok.", "No events yet.")) +
               "</p>";
    std::map<std::string, int> column;
    for (const std::string& day : every_day) column.emplace(day, static_cast<int>(column.size()));
    const double step =
        every_day.size() > 1 ? double(kWidth - kLeft - kRight) / double(every_day.size() - 1) : 0;
    const double plot_height = kHeight - kTop - kBottom;
    auto y_of = [&](std::int64_t events) {
        return kTop + plot_height * (1.0 - double(events) / double(most));
    };

    std::string svg =
        "<svg id=\"events-plot\" role=\"img\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
        std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
        std::to_string(kHeight) + "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"12\"><title>" +
        std::string(say(language, "Günlük olaylar, okula göre", "Events per day per site")) + "</title>";
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + number(y_of(0)) + "\" x2=\"" +
           std::to_string(kWidth - kRight) + "\" y2=\"" + number(y_of(0)) + "\" stroke=\"#888\"/>";
    svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + number(y_of(most) + 4) +
           "\" text-anchor=\"end\">" + std::to_string(most) + "</text><text x=\"" +
           std::to_string(kLeft - 6) + "\" y=\"" + number(y_of(0) + 4) + "\" text-anchor=\"end\">0</text>";
    svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kHeight - 8) + "\">" +
           escape(*every_day.begin()) + "</text><text x=\"" + std::to_string(kWidth - kRight) + "\" y=\"" +
           std::to_string(kHeight - 8) + "\" text-anchor=\"end\">" + escape(*every_day.rbegin()) + "</text>";
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const char* colour = kColours[i % std::size(kColours)];
        std::string points;
        for (const auto& [day, events] : sites[i].days)
            points += number(kLeft + step * column[day]) + "," + number(y_of(events)) + " ";
        svg += "<polyline class=\"site\" data-site=\"" + escape(sites[i].site) +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + points + "\"/>";
        for (const auto& [day, events] : sites[i].days)
            svg += "<circle cx=\"" + number(kLeft + step * column[day]) + "\" cy=\"" + number(y_of(events)) +
                   "\" r=\"3\" fill=\"" + colour + "\"><title>" + escape(sites[i].site) + " " + escape(day) +
                   ": " + std::to_string(events) + "</title></circle>";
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
    const int height = kTop + kBar * static_cast<int>(games.size()) + kTop;
    std::string svg = "<svg id=\"completion-plot\" role=\"img\" width=\"" + std::to_string(kWidth) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(kWidth) +
                      " " + std::to_string(height) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"12\"><title>" +
                      std::string(say(language, "Oyuna göre tamamlanma", "Completion per game")) + "</title>";
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameCompletion& game = games[i];
        const double share =
            game.started > 0 ? std::min(1.0, double(game.completed) / double(game.started)) : 0.0;
        const int y = kTop + kBar * static_cast<int>(i);
        svg += "<text x=\"" + std::to_string(kLabel - 6) + "\" y=\"" + std::to_string(y + 15) +
               "\" text-anchor=\"end\">" + escape(game.game) + "</text>";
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
