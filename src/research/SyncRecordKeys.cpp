/*
 * Splits a session key into a known prefix and a record number, and tells which prefixes must stay
 * on the device. Each prefix is tried without stopping at the first match, since one prefix may be
 * another with digits added.
 */
#include "research/SyncRecordKeys.h"

#include <algorithm>
#include <charconv>

#include "records/KeyTypes.h"
#include "records/RecordSchema.h"

namespace research {

namespace {

// Seven digits at most keep the parse in record_fields from overflowing, so its result goes
// unchecked there. "12" passes; "0", "012" and "" do not.
bool is_record_number(std::string_view digits) {
    return !digits.empty() && digits.size() <= 7 && digits.front() != '0' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<RecordField> record_fields(std::string_view key) {
    std::vector<RecordField> fields;
    for (std::string_view prefix : records::session_prefixes()) {
        if (!key.starts_with(prefix)) continue;
        const std::string_view digits = key.substr(prefix.size());
        if (!is_record_number(digits)) continue;
        std::int64_t record = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), record);
        if (record <= records::kMaxRecordNumber) fields.push_back({prefix, record});
    }
    return fields;
}

bool identifies_child(std::string_view prefix) {
    const records::RecordKey* entry = records::record_key(prefix);
    // A prefix the schema does not know is not sent either: nothing vouches for it.
    return !entry || entry->identifies_child;
}

}  // namespace research
