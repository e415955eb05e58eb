/*
 * Adds up how much of a given time range falls into recorded absences: went_away() opens a span,
 * came_back() closes it into spans_, and seconds_within() sums the overlaps with the closed spans
 * and the open one.
 */
#include "platform/engine/BackgroundTime.h"

#include <algorithm>

namespace engine {

namespace {

double overlap_seconds(BackgroundTime::TimePoint a_from, BackgroundTime::TimePoint a_to,
                       BackgroundTime::TimePoint b_from, BackgroundTime::TimePoint b_to) {
    const auto from = std::max(a_from, b_from);
    const auto to = std::min(a_to, b_to);
    // The ranges 10 to 20 and 15 to 30 share 5 seconds; ranges that lie apart give 0, not a
    // negative amount.
    return to > from ? std::chrono::duration<double>(to - from).count() : 0.0;
}

}  // namespace

void BackgroundTime::went_away(TimePoint at) {
    if (!since_) since_ = at;
}

void BackgroundTime::came_back(TimePoint at) {
    if (!since_) return;
    spans_.push_back({*since_, std::max(at, *since_)});
    since_.reset();
}

double BackgroundTime::seconds_within(TimePoint from, TimePoint to) const {
    double seconds = 0;
    for (const Span& span : spans_) seconds += overlap_seconds(span.from, span.to, from, to);
    if (since_) seconds += overlap_seconds(*since_, std::max(to, *since_), from, to);
    return seconds;
}

}  // namespace engine
