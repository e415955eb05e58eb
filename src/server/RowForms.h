#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace server {

/// The forms a synced row's values take as the device writes them. Each check throws
/// BadRequest naming `where` and what is wrong, so that a crafted body (a name where an ID
/// or a code belongs) is refused whole before anything is stored.

/// A pseudonymous participant ID of the device's form ("P-7K2M-9XQ4-RT3A").
void check_participant(const nlohmann::json& value, std::string_view where);
/// A record's key: a non-identifying key of the record schema, as the device names it.
void check_record_key(const std::string& key);
/// An event row's game, kind, item, stimulus and answer.
void check_event_codes(const nlohmann::json& row);
/// A consent's text version: a short ASCII code.
void check_text_version(const nlohmann::json& value);

}  // namespace server
