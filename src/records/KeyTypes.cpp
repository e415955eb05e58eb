/*
 * Tells the value type of a store key from two tables. A key is first compared whole with the
 * fixed names, then split into a known prefix and a session number. The first match gives the
 * type, and a key that fits neither table gives nothing, so a new key is unknown until it is
 * entered here.
 */
#include "records/KeyTypes.h"

#include <algorithm>
#include <utility>

#include "records/Keys.h"

namespace records {

namespace {

using Entry = std::pair<std::string_view, KeyType>;

// These match only as whole keys, so "Session" does not take in "SessionNumber3", which belongs to
// the prefixes below.
constexpr Entry kFixedKeys[] = {
    {key::Session, KeyType::integer},
    {key::Guide, KeyType::integer},
    {key::Policy, KeyType::integer},
    {key::FirstScene, KeyType::integer},
    {key::CardPlay, KeyType::integer},
    {key::ShapesBitti, KeyType::text},
    {key::CardBitti, KeyType::text},
    {key::Bitti360, KeyType::text},
    {key::EmotionsBitti, KeyType::text},
    {key::PlayTimeShapes, KeyType::integer},
    {key::PlayTime, KeyType::integer},
    {key::PlayTime360, KeyType::integer},
    {key::PlayTimeEmotions, KeyType::integer},
    {key::TouchCount, KeyType::integer},
    {key::TouchCount360, KeyType::integer},
    {key::TouchCountEmotions, KeyType::integer},
    {key::Email, KeyType::any},
    {key::Password, KeyType::any},
};

// Where one prefix plus digits spells a longer prefix, as with "TouchNumber" and "TouchNumber360",
// the two must share one type, or the order of the table would decide.
constexpr Entry kSessionPrefixes[] = {
    {key::SessionNumber, KeyType::integer},
    {key::GuideCount, KeyType::integer},
    {key::PlayerName, KeyType::text},
    {key::PlayerInfo, KeyType::text},
    {key::PlayerSex, KeyType::text},
    {key::PlayerAge, KeyType::text},
    {"True", KeyType::integer},
    {"Wrong", KeyType::integer},
    {"Time", KeyType::integer},
    {"TouchNumber", KeyType::integer},
    {"CardsFinished", KeyType::text},
    {"CardsNotFinished", KeyType::text},
    {"ShapesTrue", KeyType::integer},
    {"ShapesWrong", KeyType::integer},
    {"ShapesTime", KeyType::integer},
    {"ShapesFinished", KeyType::text},
    {"ShapesNotFinished", KeyType::text},
    {"360True", KeyType::integer},
    {"360Wrong", KeyType::integer},
    {"360Time", KeyType::integer},
    {"TouchNumber360", KeyType::integer},
    {"360Finished", KeyType::text},
    {"360NotFinished", KeyType::text},
    {"EmotionsTrue", KeyType::integer},
    {"EmotionsWrong", KeyType::integer},
    {"EmotionsTime", KeyType::integer},
    {"EmotionsTouchNumber", KeyType::integer},
    {"EmotionsFinished", KeyType::text},
    {"EmotionsNotFinished", KeyType::text},
    {key::ExitTime, KeyType::integer},
    {key::DayTime, KeyType::text},
};

// Ten digits are as many as the largest signed 32-bit number, 2147483647, has. "12" passes; "0",
// "012", "-1" and "1a" fail. The empty test comes first because front() needs a character.
bool is_session_number(std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 && digits.front() != '0' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// "ShapesTrue12" does not match "True", since a prefix must stand at the start; it matches
// "ShapesTrue" with "12" left over. "ShapesTrue0" and a bare "ShapesTrue" give nothing.
std::optional<KeyType> key_type(std::string_view key) {
    for (const auto& [name, type] : kFixedKeys)
        if (key == name) return type;
    // "TouchNumber3601" is both "TouchNumber" 3601 and "TouchNumber360" 1: integers either way.
    for (const auto& [prefix, type] : kSessionPrefixes)
        if (key.starts_with(prefix) && is_session_number(key.substr(prefix.size()))) return type;
    return std::nullopt;
}

}  // namespace records
