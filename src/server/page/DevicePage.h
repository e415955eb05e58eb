#pragma once

#include <optional>
#include <string>

namespace server {
class Connection;
}

namespace server::page {

struct Researcher;

/// One device of the researcher's sites: last seen, app version, what it last reported as
/// unsent, withdrawals it has not confirmed, and (administrator) revoke. Nothing when the
/// device is not in their sites.
std::optional<std::string> device_page(Connection& connection, const Researcher& researcher,
                                       const std::string& device);

/// Revokes a device of the researcher's study (administrator); false when it is not theirs.
bool revoke_device(Connection& connection, const Researcher& researcher, const std::string& device);

}  // namespace server::page
