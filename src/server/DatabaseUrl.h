#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace server {

/// The folder ./scripts/server.sh keeps its cluster and files in: $OYUNLAB_SERVER_HOME, else
/// /var/lib/oyunlab-server for root, else $XDG_DATA_HOME/oyunlab-server, else
/// ~/.local/share/oyunlab-server.
std::filesystem::path server_home();

/// The database to use: --database, else $OYUNLAB_DATABASE_URL, else the one server.sh
/// started (the file "database-url" in server_home()). Nothing when none is given.
std::optional<std::string> database_url(const std::optional<std::string>& given);

}  // namespace server
