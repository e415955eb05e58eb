#pragma once

#include <string>

namespace server {

class Connection;

/// The device a bearer token belongs to.
struct AuthorisedDevice {
    std::string id;
    std::string site_id;
};

/// The token of an "Authorization: Bearer …" header; empty when there is none.
std::string bearer_token(const std::string& header);

/// Finds the device of `token` and locks its row until the transaction ends, so that one
/// device's requests (a resend racing the first try) are applied one after the other.
/// Throws Unauthorized for a token unknown or revoked.
AuthorisedDevice authorise(Connection& connection, const std::string& token);

}  // namespace server
