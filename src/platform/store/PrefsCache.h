#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

namespace engine {

/// The keys the game read lately, with their values (or that they are absent), so that a
/// scene reading the same key every frame does not ask SQLite each time. Bounded: once it
/// holds `limit` keys it starts again empty, so its memory never grows with the store.
class PrefsCache {
public:
    explicit PrefsCache(std::size_t limit) : limit_(limit) {}

    /// The cached answer for key: null when not cached; else the value, or nullopt when the
    /// key is known to be absent.
    const std::optional<PrefsStore::Value>* find(std::string_view key) const;
    void put(std::string_view key, std::optional<PrefsStore::Value> value);
    void forget(std::string_view key);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::optional<PrefsStore::Value>, std::less<>> entries_;
    std::size_t limit_;
};

}  // namespace engine
