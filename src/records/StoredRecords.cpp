#include "records/StoredRecords.h"

#include <algorithm>
#include <charconv>

#include "platform/store/PrefsStore.h"
#include "records/KeyTypes.h"

namespace records {

namespace {

// The record number a session key ends in after `prefix`; 0 when it is not one.
std::int32_t number_after(std::string_view key, std::string_view prefix) {
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.front() == '0' || digits.size() > 10) return 0;
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n > kMaxRecordNumber) return 0;
    return static_cast<std::int32_t>(n);
}

}  // namespace

std::vector<std::int32_t> stored_records(const engine::PrefsStore& store, std::int32_t newest) {
    // No key names a record past kMaxRecordNumber, so one bit a number is enough: the keys
    // are read once, in the store, and nothing is sorted.
    const std::int32_t last = std::min(newest, kMaxRecordNumber);
    std::vector<std::int32_t> numbers;
    if (last < 1) return numbers;
    std::vector<bool> stored(static_cast<std::size_t>(last) + 1);
    for (std::string_view prefix : session_prefixes())
        store.visit_keys_with_prefix(prefix, [&](std::string_view key) {
            if (const std::int32_t n = number_after(key, prefix); n >= 1 && n <= last) stored[n] = true;
        });
    for (std::int32_t n = 1; n <= last; ++n)
        if (stored[n]) numbers.push_back(n);
    return numbers;
}

}  // namespace records
