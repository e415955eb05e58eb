#pragma once

#include <string>

namespace server {
class Connection;
}

namespace server::page {

struct Researcher;

/// The study as the researcher may see it: each of their sites' devices, children, plays
/// and events, the plots, pending withdrawals, quarantined rows, and (for the study's
/// administrator) the forms for enrolment codes and withdrawals. Reads summary tables only.
std::string study_page(Connection& connection, const Researcher& researcher);

}  // namespace server::page
