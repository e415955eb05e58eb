#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace server {

class Connection;

/// POST /v1/enrol from `address`: uses one use of a code and makes a device with a new
/// token. Throws Refusal (404 unknown_code, 410 code_expired or code_used_up, 429
/// too_many_attempts after too many unknown codes) or BadRequest.
nlohmann::json enrol_device(Connection& connection, const std::string& body, const std::string& address);

/// POST /v1/rebind: a new identity in the same site for the device of `token` (a copied or
/// restored store); the old one stays valid for its own numbers.
nlohmann::json rebind_device(Connection& connection, const std::string& token, const std::string& body);

}  // namespace server
