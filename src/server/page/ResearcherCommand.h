#pragma once

#include <ostream>

namespace server {
class Connection;
struct ServerArguments;
}  // namespace server

namespace server::page {

/// `oyunlab-server researcher create --study ID --role admin|viewer [--site ID,…]
/// [--language tr|en] EMAIL`: an account for the researchers' page. The password comes
/// from $OYUNLAB_PASSWORD, else the first line of standard input, so it is never in the
/// process list. Prints the account's ID as the last word.
void researcher_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);

}  // namespace server::page
