/*
 * Holds parsed JSON against a list of field rules. The check turns away keys that have no rule,
 * then walks the rules in their order and throws BadRequest at the first field that breaks one, so
 * the message names a single problem. The copying function tests no types and reports nothing, so
 * it relies on check_object having accepted the value.
 */
#include "server/JsonShape.h"

#include "server/RequestErrors.h"

namespace server {

namespace {

bool has_type(const nlohmann::json& value, FieldRule::Type type) {
    using enum FieldRule::Type;
    switch (type) {
        case integer:
            // 3 counts as an integer, but 3.0 is parsed as floating point and passes as a number
            // alone.
            return value.is_number_integer();
        case number:
            return value.is_number();
        case text:
            return value.is_string();
        case boolean:
            return value.is_boolean();
        case object:
            return value.is_object();
        case array:
            return value.is_array();
    }
    return false;
}

std::string_view type_word(FieldRule::Type type) {
    using enum FieldRule::Type;
    switch (type) {
        case integer:
            return "a whole number";
        case number:
            return "a number";
        case text:
            return "a text";
        case boolean:
            return "true or false";
        case object:
            return "an object";
        case array:
            return "a list";
    }
    return "?";
}

}  // namespace

void check_object(const nlohmann::json& value, std::span<const FieldRule> rules, std::string_view where) {
    if (!value.is_object()) throw BadRequest(std::string(where) + " is not an object");
    for (const auto& [key, field] : value.items()) {
        bool known = false;
        for (const FieldRule& rule : rules) known = known || rule.name == key;
        if (!known) throw BadRequest(std::string(where) + " has an unknown field \"" + key + "\"");
    }
    // This pass goes by rule, not by key, because a missing field never turns up when walking the
    // object.
    for (const FieldRule& rule : rules) {
        const auto place = value.find(rule.name);
        const std::string name = std::string(where) + "." + std::string(rule.name);
        if (place == value.end()) {
            if (rule.required) throw BadRequest(name + " is missing");
            continue;
        }
        // Null is settled before the type test, which would otherwise refuse it even for a
        // nullable field.
        if (place->is_null()) {
            if (!rule.nullable) throw BadRequest(name + " may not be null");
            continue;
        }
        if (!has_type(*place, rule.type))
            throw BadRequest(name + " is not " + std::string(type_word(rule.type)));
    }
}

nlohmann::json known_fields(const nlohmann::json& value, std::span<const FieldRule> rules) {
    nlohmann::json kept = nlohmann::json::object();
    for (const FieldRule& rule : rules) {
        const auto place = value.find(rule.name);
        // A null field and a missing one come out the same: neither is in the result.
        if (place != value.end() && !place->is_null()) kept[std::string(rule.name)] = *place;
    }
    return kept;
}

}  // namespace server
