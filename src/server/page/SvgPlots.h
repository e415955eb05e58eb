#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/page/Html.h"

namespace server::page {

/// One site's events on each day that had any ("YYYY-MM-DD", count), in day order.
struct SiteDays {
    std::string site;
    std::vector<std::pair<std::string, std::int64_t>> days;
};

/// A line per site over the days that had events; the first and last day under the axis.
std::string events_per_day_plot(Language language, const std::vector<SiteDays>& sites);

struct GameCompletion {
    std::string game;
    std::int64_t started = 0, completed = 0;
};

/// A bar per game: the share of started plays that were completed, its numbers beside it.
std::string completion_plot(Language language, const std::vector<GameCompletion>& games);

}  // namespace server::page
