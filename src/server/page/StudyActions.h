#pragma once

#include <optional>
#include <string>

namespace server {
class Connection;
}

namespace server::page {

struct Researcher;

/// A new enrolment code for a site of the researcher's study: the page that shows it as
/// text and as a QR code, or nothing when the site is not theirs or the numbers are out of
/// range (uses 1-10000, days 1-365).
std::optional<std::string> enrolment_code_page(Connection& connection, const Researcher& researcher,
                                               const std::string& site, const std::string& uses,
                                               const std::string& days);

/// Withdraws a child of the researcher's study, deleting its rows everywhere in one
/// transaction: the page that shows what was deleted and the devices still to confirm, or
/// nothing when no site of the study has seen the child.
std::optional<std::string> withdrawal_page(Connection& connection, const Researcher& researcher,
                                           const std::string& participant);

}  // namespace server::page
