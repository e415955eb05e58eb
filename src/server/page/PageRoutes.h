#pragma once

#include <string>

#include "server/page/ClientAddress.h"

namespace httplib {
class Server;
}

namespace server::page {

struct PageOptions {
    std::string database_url;
    int sign_in_wait_seconds = 1;  ///< the first wait after a failed sign-in; it doubles
    ClientAddress client_address;  ///< where a request came from (the trusted proxies)
    bool speaks_tls = false;       ///< the server itself answers over HTTPS
};

/// The researchers' page under /page/: sign-in, the study, devices, enrolment codes,
/// downloads and withdrawals. `options` must outlive the server.
void add_page_routes(httplib::Server& http, const PageOptions& options);

}  // namespace server::page
