#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace server {

/// A request the server cannot take as sent (400): the device logs and shows it.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A token the server does not know, or one revoked (401).
class Unauthorized : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An answer other than 200 that the protocol names: a status, its error word and what
/// else the reply tells the device.
class Refusal : public std::runtime_error {
public:
    Refusal(int status, const std::string& error, nlohmann::json fields = nlohmann::json::object())
        : std::runtime_error(error), status_(status), fields_(std::move(fields)) {}
    int status() const { return status_; }
    const nlohmann::json& fields() const { return fields_; }

private:
    int status_;
    nlohmann::json fields_;
};

}  // namespace server
