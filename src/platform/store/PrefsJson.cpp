/*
 * Converts a snapshot of preferences to JSON text and back. Reading is all or nothing: the text is
 * parsed while a callback watches for repeated keys, then the top level is checked, then each
 * value is converted, and the first problem found ends the read with no snapshot. The checks run
 * in that order because each relies on the one before.
 */
#include "platform/store/PrefsJson.h"

#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// nlohmann counts unsigned numbers as integers too, so the unsigned case must be tested first.
// 2147483647 is accepted, while 2147483648 and 1.0 give nothing.
std::optional<PrefsStore::Value> value_from_json(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The comparison is made in 64 unsigned bits, before narrowing; a huge number read as
        // signed could turn negative and seem to fit.
        if (number <= static_cast<std::uint64_t>(kHighest)) return static_cast<std::int32_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= kLowest && number <= kHighest) return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

// Called only for values that value_from_json rejected, which is why an integer here must be out
// of range.
std::string describe(const Json& value) {
    if (value.is_number_integer()) return "the integer " + value.dump() + ", which is outside 32 bits";
    if (value.is_number_float()) return "the number " + value.dump() + ", which is not an integer";
    return std::string("a value of type ") + value.type_name();
}

}  // namespace

std::string prefs_to_json(const PrefsStore::Snapshot& values) {
    Json object = Json::object();
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            object[key] = *number;
        } else {
            object[key] = std::get<std::string>(value);
        }
    }
    // nlohmann's object is a sorted map, so the keys come out in byte order.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<PrefsStore::Snapshot> prefs_from_json(std::string_view text, std::string& error) {
    Json document;
    // The parser keeps the last of two equal keys; a file that names a key twice is refused.
    std::set<std::string> seen;
    std::string duplicate;
    const Json::parser_callback_t note_keys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Depth 1 means the keys of the top-level object. Keys of nested objects are not tracked,
        // as a nested object is refused later as a value anyway. In {"a":1,"a":2} the second
        // insert fails and "a" is noted.
        if (event == Json::parse_event_t::key && depth == 1 && duplicate.empty() &&
            !seen.insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        // Returning true keeps the element; false would make the parser drop it from the document.
        return true;
    };
    try {
        document = Json::parse(text.begin(), text.end(), note_keys);
    } catch (const Json::exception& failure) {
        error = std::string("not valid JSON: ") + failure.what();
        return std::nullopt;
    }
    // This has to be asked of the callback's note, because the parsed document no longer shows
    // that a key was repeated.
    if (!duplicate.empty()) {
        error = "key \"" + duplicate + "\" is named twice";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = std::string("the top level must be an object of keys, found ") + document.type_name();
        return std::nullopt;
    }
    // An empty object passes every check and gives an empty snapshot, which differs from the
    // nullopt of a failure.
    PrefsStore::Snapshot values;
    for (const auto& [key, value] : document.items()) {
        auto converted = value_from_json(value);
        if (!converted) {
            error = "key \"" + key + "\": expected a string or a 32-bit integer, found " + describe(value);
            return std::nullopt;
        }
        values.emplace(key, std::move(*converted));
    }
    return values;
}

}  // namespace engine
