#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/PrefsStore.h"

namespace engine {

/// Every key of a store with its value, in key order, in one array: built from a walk of
/// the key table that already comes in order, so that holding a whole store for a report
/// costs one allocation a value rather than a tree node a key.
class SortedKeys {
public:
    /// Appends a key greater than every key added so far (the walk's order).
    void append(std::string_view key, PrefsStore::Value value) {
        entries_.emplace_back(key, std::move(value));
    }

    std::optional<PrefsStore::Value> find(std::string_view key) const;
    void set(std::string_view key, PrefsStore::Value value);
    void erase(std::string_view key);
    void clear() { entries_.clear(); }
    void visit_prefix(std::string_view prefix, const std::function<void(std::string_view key)>& visit) const;
    PrefsStore::Snapshot snapshot() const;

private:
    using Entry = std::pair<std::string, PrefsStore::Value>;
    std::vector<Entry>::const_iterator lower_bound(std::string_view key) const;

    std::vector<Entry> entries_;
};

}  // namespace engine
