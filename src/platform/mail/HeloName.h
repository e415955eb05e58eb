#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Whether `name` is a fully qualified host name (RFC 1123 labels of letters, digits and
/// hyphens, at least two of them, 253 characters at most): what a mail server's EHLO
/// check accepts as a name.
bool is_fully_qualified_host_name(std::string_view name);

/// The name this machine greets a mail server with: its host name when that is fully
/// qualified, else the address literal of the local address that reaches `server_host`
/// ("[192.0.2.7]", "[IPv6:2001:db8::7]"), else "[127.0.0.1]". Mail servers refuse a raw
/// host name with spaces, Turkish letters or no domain.
std::string helo_name(const std::string& server_host, int server_port);

}  // namespace engine
