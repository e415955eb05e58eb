#include "platform/store/StoreFingerprint.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

std::string machine_id() {
    if (const char* given = std::getenv("OYUNLAB_MACHINE_ID")) return given;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return {};
}

}  // namespace

StoreFingerprint store_fingerprint(const std::filesystem::path& file) {
    StoreFingerprint fingerprint{machine_id(), 0, 0};
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) {
        fingerprint.file_device = static_cast<std::int64_t>(status.st_dev);
        fingerprint.file_inode = static_cast<std::int64_t>(status.st_ino);
    }
    return fingerprint;
}

}  // namespace engine
