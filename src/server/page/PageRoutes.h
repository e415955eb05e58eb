#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace server::page {

struct PageOptions {
    std::string database_url;
    int sign_in_wait_seconds = 1;  ///< the first wait after a failed sign-in; it doubles
};

/// The researchers' page under /page/: sign-in, the study, devices, enrolment codes,
/// downloads and withdrawals. `options` must outlive the server.
void add_page_routes(httplib::Server& http, const PageOptions& options);

}  // namespace server::page
