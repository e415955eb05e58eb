/*
 * Finds the server's folder and the database URL by taking the first source that yields one.
 * Environment variables set to empty text count as unset here, except HOME, and the file is read
 * only when neither the argument nor the environment gave a URL.
 */
#include "server/DatabaseUrl.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace server {

std::filesystem::path server_home() {
    if (const char* home = std::getenv("OYUNLAB_SERVER_HOME"); home && *home) return home;
    // Root's home is closed to the user postgres, so server.sh keeps root's cluster here.
    if (geteuid() == 0) return "/var/lib/oyunlab-server";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "oyunlab-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / "oyunlab-server";
}

std::optional<std::string> database_url(const std::optional<std::string>& given) {
    if (given) return given;
    if (const char* url = std::getenv("OYUNLAB_DATABASE_URL"); url && *url) return std::string(url);
    std::ifstream file(server_home() / "database-url");
    std::string url;
    // Only the first line counts; a missing file or an empty first line means no URL.
    if (file && std::getline(file, url) && !url.empty()) return url;
    return std::nullopt;
}

}  // namespace server
