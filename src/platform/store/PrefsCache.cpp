/*
 * Answers repeated key reads from a sorted map, where an entry holding nullopt records a key known
 * to be absent.
 */
#include "platform/store/PrefsCache.h"

namespace engine {

const std::optional<PrefsStore::Value>* PrefsCache::find(std::string_view key) const {
    const auto place = entries_.find(key);
    return place == entries_.end() ? nullptr : &place->second;
}

void PrefsCache::put(std::string_view key, std::optional<PrefsStore::Value> value) {
    const auto place = entries_.find(key);
    if (place != entries_.end()) {
        place->second = std::move(value);
        return;
    }
    // Only a new key can empty the full map, which also invalidates pointers handed out by find.
    if (entries_.size() >= limit_) entries_.clear();
    entries_.emplace(std::string(key), std::move(value));
}

void PrefsCache::forget(std::string_view key) {
    const auto place = entries_.find(key);
    if (place != entries_.end()) entries_.erase(place);
}

}  // namespace engine
