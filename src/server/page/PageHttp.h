#pragma once

#include <httplib.h>

#include <string>

#include "server/page/PageSession.h"

namespace server::page {

constexpr const char* kSessionCookie = "oyunlab_session";
constexpr const char* kSignInCookie = "oyunlab_sign_in";

/// The value of a cookie the browser sent; empty when there is none.
std::string cookie(const httplib::Request& request, const std::string& name);

/// A cookie only this server's pages over HTTPS (or a loopback address) may read and send.
std::string cookie_header(const std::string& name, const std::string& value, int max_age_seconds);

void send_html(httplib::Response& response, int status, const std::string& html);
void redirect(httplib::Response& response, const std::string& to);

/// A page that tells the researcher, in their language, what went wrong.
void send_problem(httplib::Response& response, int status, Language language, std::string_view turkish,
                  std::string_view english);

/// The hidden field every form carries.
std::string csrf_field(const Researcher& researcher);

}  // namespace server::page
