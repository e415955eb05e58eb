#pragma once

#include <string>

namespace server {
class Connection;
}

namespace server::page {

struct Researcher;

/// The links to every table of the study, and the log of who downloaded what and when with
/// the children withdrawn since each download (their rows must go from that copy too).
std::string downloads_page(Connection& connection, const Researcher& researcher);

/// Notes a download before it streams.
void log_download(Connection& connection, const Researcher& researcher, const std::string& table,
                  const std::string& format);

}  // namespace server::page
