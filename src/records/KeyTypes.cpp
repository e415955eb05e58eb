/*
 * Decides which keys the store may hold and what each may contain. A key is either a fixed name
 * from the table below or a record prefix from the schema followed by a session number. key_rule
 * finds the rule, and value_problem tests a value against it, returning the first objection in
 * words or an empty string.
 */
#include "records/KeyTypes.h"

#include <algorithm>
#include <charconv>

#include "records/Keys.h"
#include "records/RecordSchema.h"

namespace records {

namespace {

struct Entry {
    std::string_view name;
    KeyRule rule;
};

using rule::kIntMax;

// The device's own keys; the session record's are the schema's (record_keys()).
constexpr Entry kFixedKeys[] = {
    {key::Session, rule::integer(0, kMaxRecordNumber)},
    {key::Guide, rule::guide},
    {key::Policy, rule::flag},
    {key::FirstScene, rule::flag},
    {key::CardPlay, rule::integer(1, 2)},  // the two question sets; absent reads 0 and means the first
    {key::ShapesBitti, rule::word},
    {key::CardBitti, rule::word},
    {key::Bitti360, rule::word},
    {key::EmotionsBitti, rule::word},
    {key::PlayTimeShapes, rule::count},
    {key::PlayTime, rule::count},
    {key::PlayTime360, rule::count},
    {key::PlayTimeEmotions, rule::count},
    {key::TouchCount, rule::count},
    {key::TouchCount360, rule::count},
    {key::TouchCountEmotions, rule::count},
    {key::Email, rule::any},
    {key::Password, rule::any},
};

// Refuses an empty string, "0" and "03", so each number has one spelling. Ten digits can still
// exceed 32 bits, as 9999999999 does, hence the 64-bit number_of.
bool is_session_number(std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 && digits.front() != '0' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits that is_session_number has accepted: ten at most always fit, so the result of
// from_chars needs no check.
std::int64_t number_of(std::string_view digits) {
    std::int64_t n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
}

// A session key whose number lies beyond kMaxRecordNumber: no record can be listed under it.
// "TouchNumber3601" may be read either way; it names a record when one reading does.
bool names_a_listable_record(std::string_view key) {
    // The search goes on after a number that is too high. "TouchNumber3601000000" fails as
    // "TouchNumber" 3601000000 but passes as "TouchNumber360" 1000000.
    for (const RecordKey* entry : record_keys()) {
        // substr throws when its start lies beyond the end, so the start is held to the key's
        // length; a key shorter than the prefix leaves no digits and is refused.
        const std::string_view digits = key.substr(std::min(entry->prefix.size(), key.size()));
        if (key.starts_with(entry->prefix) && is_session_number(digits) &&
            number_of(digits) <= kMaxRecordNumber)
            return true;
    }
    return false;
}

bool is_fixed(std::string_view key) {
    return std::any_of(std::begin(kFixedKeys), std::end(kFixedKeys),
                       [key](const Entry& entry) { return entry.name == key; });
}

// An upper bound of kIntMax is left unsaid: a count reads "an integer from 0", CardPlay "an
// integer from 1 to 2".
std::string integer_range(const KeyRule& rule) {
    if (rule.high == kIntMax) return "an integer from " + std::to_string(rule.low);
    return "an integer from " + std::to_string(rule.low) + " to " + std::to_string(rule.high);
}

}  // namespace

std::optional<KeyRule> key_rule(std::string_view key) {
    // Fixed names must match whole. No upper limit on the record number is applied in this
    // function: a prefix with 2000000 still gets its rule, and value_problem refuses it.
    for (const auto& [name, rule] : kFixedKeys)
        if (key == name) return rule;
    // "TouchNumber3601" is both "TouchNumber" 3601 and "TouchNumber360" 1: counts either way.
    for (const RecordKey* entry : record_keys())
        if (key.starts_with(entry->prefix) && is_session_number(key.substr(entry->prefix.size())))
            return entry->rule;
    return std::nullopt;
}

std::vector<std::string_view> session_prefixes() {
    std::vector<std::string_view> prefixes;
    for (const RecordKey* entry : record_keys()) prefixes.push_back(entry->prefix);
    return prefixes;
}

std::vector<std::string_view> fixed_keys() {
    std::vector<std::string_view> keys;
    for (const auto& entry : kFixedKeys) keys.push_back(entry.name);
    return keys;
}

std::optional<KeyType> key_type(std::string_view key) {
    const auto rule = key_rule(key);
    return rule ? std::optional<KeyType>(rule->type) : std::nullopt;
}

std::string value_problem(std::string_view key, const std::variant<std::int32_t, std::string>& value) {
    const auto rule = key_rule(key);
    // An unknown key gives the same empty answer as a good value; a caller that must tell them
    // apart asks key_rule.
    if (!rule) return {};
    const std::string name = "key \"" + std::string(key) + "\"";
    const auto* number = std::get_if<std::int32_t>(&value);
    const auto* words = std::get_if<std::string>(&value);
    // Compares two yes-or-no answers: is the value an integer, and should it be. A text for
    // "Session" gives no and yes, so it is refused. Keys of type `any` skip this test.
    if (rule->type != KeyType::any && (number != nullptr) != (rule->type == KeyType::integer))
        return name + " holds " + (rule->type == KeyType::integer ? "an integer" : "a text") +
               ", but the file gives it " + (number ? "an integer" : "a text");
    // Fixed keys carry no record number and are exempt.
    if (!is_fixed(key) && !names_a_listable_record(key))
        return name + " names a record beyond the last one the data screen lists (" +
               std::to_string(kMaxRecordNumber) + ")";
    // Only one of the two pointers is set, so either the range or the length is tested. Both
    // limits are inclusive: a `word` of 64 bytes passes, 65 does not.
    if (number && (*number < rule->low || *number > rule->high))
        return name + " holds " + integer_range(*rule) + ", but the file gives it " + std::to_string(*number);
    if (words && words->size() > rule->max_bytes)
        return name + " holds a text of at most " + std::to_string(rule->max_bytes) +
               " bytes, but the file gives it " + std::to_string(words->size());
    return {};
}

}  // namespace records
