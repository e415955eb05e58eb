#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

namespace server {

/// What one field of a JSON object may hold.
struct FieldRule {
    enum class Type { integer, number, text, boolean, object, array };
    std::string_view name;
    Type type;
    bool required = true;
    bool nullable = false;
};

/// Checks that `value` is an object with only these fields, each of its type; throws
/// BadRequest naming `where` and the field. A missing optional field stays missing.
void check_object(const nlohmann::json& value, std::span<const FieldRule> rules, std::string_view where);

/// The object with only its non-null fields of these rules (what the database is given).
nlohmann::json known_fields(const nlohmann::json& value, std::span<const FieldRule> rules);

}  // namespace server
