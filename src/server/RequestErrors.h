#pragma once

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

/// An answer other than 200 that the protocol names: a status and its error word.
class Refusal : public std::runtime_error {
public:
    Refusal(int status, const std::string& error) : std::runtime_error(error), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace server
