#include "records/KeyTypes.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "records/Keys.h"

namespace records {

namespace {

struct Entry {
    std::string_view name;
    KeyRule rule;
};

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

constexpr KeyRule integer(std::int32_t low, std::int32_t high) {
    return {KeyType::integer, low, high, 0};
}
constexpr KeyRule text(std::size_t max_bytes) {
    return {KeyType::text, 0, 0, max_bytes};
}

// Counts, touches and seconds: never negative.
constexpr KeyRule kCount = integer(0, kIntMax);
constexpr KeyRule kFlag = integer(0, 1);
constexpr KeyRule kGuide = integer(0, 2);  // 0 none chosen, 1 girl, 2 boy
// What a child's name or note may be: the entry fields allow far less; older records and
// imports are kept up to what a data-screen label draws.
constexpr KeyRule kTyped = text(2048);
// Marks, flags, the sex and age labels and the quit date are short words.
constexpr KeyRule kWord = text(64);
constexpr KeyRule kAny = {KeyType::any, kIntMin, kIntMax, 2048};

constexpr Entry kFixedKeys[] = {
    {key::Session, integer(0, kMaxRecordNumber)},
    {key::Guide, kGuide},
    {key::Policy, kFlag},
    {key::FirstScene, kFlag},
    {key::CardPlay, integer(1, 2)},  // the two question sets; absent reads 0 and means the first
    {key::ShapesBitti, kWord},
    {key::CardBitti, kWord},
    {key::Bitti360, kWord},
    {key::EmotionsBitti, kWord},
    {key::PlayTimeShapes, kCount},
    {key::PlayTime, kCount},
    {key::PlayTime360, kCount},
    {key::PlayTimeEmotions, kCount},
    {key::TouchCount, kCount},
    {key::TouchCount360, kCount},
    {key::TouchCountEmotions, kCount},
    {key::Email, kAny},
    {key::Password, kAny},
};

constexpr Entry kSessionPrefixes[] = {
    {key::SessionNumber, integer(1, kMaxRecordNumber)},
    {key::GuideCount, kGuide},
    {key::PlayerName, kTyped},
    {key::PlayerInfo, kTyped},
    {key::PlayerSex, kWord},
    {key::PlayerAge, kWord},
    {"True", kCount},
    {"Wrong", kCount},
    {"Time", kCount},
    {"TouchNumber", kCount},
    {"CardsFinished", kWord},
    {"CardsNotFinished", kWord},
    {"ShapesTrue", kCount},
    {"ShapesWrong", kCount},
    {"ShapesTime", kCount},
    {"ShapesFinished", kWord},
    {"ShapesNotFinished", kWord},
    {"360True", kCount},
    {"360Wrong", kCount},
    {"360Time", kCount},
    {"TouchNumber360", kCount},
    {"360Finished", kWord},
    {"360NotFinished", kWord},
    {"EmotionsTrue", kCount},
    {"EmotionsWrong", kCount},
    {"EmotionsTime", kCount},
    {"EmotionsTouchNumber", kCount},
    {"EmotionsFinished", kWord},
    {"EmotionsNotFinished", kWord},
    {key::ExitTime, kCount},
    {key::DayTime, kWord},
};

bool is_session_number(std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 && digits.front() != '0' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t number_of(std::string_view digits) {
    std::int64_t n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
}

// A session key whose number lies beyond kMaxRecordNumber: no record can be listed under it.
// "TouchNumber3601" may be read either way; it names a record when one reading does.
bool names_a_listable_record(std::string_view key) {
    for (const auto& entry : kSessionPrefixes) {
        const std::string_view digits = key.substr(std::min(entry.name.size(), key.size()));
        if (key.starts_with(entry.name) && is_session_number(digits) && number_of(digits) <= kMaxRecordNumber)
            return true;
    }
    return false;
}

bool is_fixed(std::string_view key) {
    return std::any_of(std::begin(kFixedKeys), std::end(kFixedKeys),
                       [key](const Entry& entry) { return entry.name == key; });
}

std::string integer_range(const KeyRule& rule) {
    if (rule.high == kIntMax) return "an integer from " + std::to_string(rule.low);
    return "an integer from " + std::to_string(rule.low) + " to " + std::to_string(rule.high);
}

}  // namespace

std::optional<KeyRule> key_rule(std::string_view key) {
    for (const auto& [name, rule] : kFixedKeys)
        if (key == name) return rule;
    // "TouchNumber3601" is both "TouchNumber" 3601 and "TouchNumber360" 1: counts either way.
    for (const auto& [prefix, rule] : kSessionPrefixes)
        if (key.starts_with(prefix) && is_session_number(key.substr(prefix.size()))) return rule;
    return std::nullopt;
}

std::vector<std::string_view> session_prefixes() {
    std::vector<std::string_view> prefixes;
    for (const auto& entry : kSessionPrefixes) prefixes.push_back(entry.name);
    return prefixes;
}

std::optional<KeyType> key_type(std::string_view key) {
    const auto rule = key_rule(key);
    return rule ? std::optional<KeyType>(rule->type) : std::nullopt;
}

std::string value_problem(std::string_view key, const std::variant<std::int32_t, std::string>& value) {
    const auto rule = key_rule(key);
    if (!rule) return {};
    const std::string name = "key \"" + std::string(key) + "\"";
    const auto* number = std::get_if<std::int32_t>(&value);
    const auto* words = std::get_if<std::string>(&value);
    if (rule->type != KeyType::any && (number != nullptr) != (rule->type == KeyType::integer))
        return name + " holds " + (rule->type == KeyType::integer ? "an integer" : "a text") +
               ", but the file gives it " + (number ? "an integer" : "a text");
    if (!is_fixed(key) && !names_a_listable_record(key))
        return name + " names a record beyond the last one the data screen lists (" +
               std::to_string(kMaxRecordNumber) + ")";
    if (number && (*number < rule->low || *number > rule->high))
        return name + " holds " + integer_range(*rule) + ", but the file gives it " + std::to_string(*number);
    if (words && words->size() > rule->max_bytes)
        return name + " holds a text of at most " + std::to_string(rule->max_bytes) +
               " bytes, but the file gives it " + std::to_string(words->size());
    return {};
}

}  // namespace records
