/*
 * Keeps a store's keys and values in one array and finds them by binary search. Lookups, changes
 * and prefix walks start from lower_bound, so entries_ must stay sorted, with no key twice.
 */
#include "platform/store/SortedKeys.h"

#include <algorithm>

namespace engine {

std::vector<SortedKeys::Entry>::const_iterator SortedKeys::lower_bound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& entry, std::string_view wanted) { return entry.first < wanted; });
}

std::optional<PrefsStore::Value> SortedKeys::find(std::string_view key) const {
    const auto place = lower_bound(key);
    if (place == entries_.end() || place->first != key) return std::nullopt;
    return place->second;
}

void SortedKeys::set(std::string_view key, PrefsStore::Value value) {
    // The offset turns the const_iterator into one that can be written through.
    const auto place = entries_.begin() + (lower_bound(key) - entries_.cbegin());
    if (place != entries_.end() && place->first == key) {
        place->second = std::move(value);
        return;
    }
    // Inserting before the first greater key keeps the order: b lands between a and c.
    entries_.emplace(place, key, std::move(value));
}

void SortedKeys::erase(std::string_view key) {
    const auto place = entries_.begin() + (lower_bound(key) - entries_.cbegin());
    if (place != entries_.end() && place->first == key) entries_.erase(place);
}

void SortedKeys::visit_prefix(std::string_view prefix,
                              const std::function<void(std::string_view key)>& visit) const {
    // Matching keys sit side by side, so the first mismatch ends the walk. visit must not add or
    // erase keys here: that would invalidate place.
    for (auto place = lower_bound(prefix); place != entries_.end() && place->first.starts_with(prefix);
         ++place)
        visit(place->first);
}

PrefsStore::Snapshot SortedKeys::snapshot() const {
    return PrefsStore::Snapshot(entries_.begin(), entries_.end());
}

}  // namespace engine
