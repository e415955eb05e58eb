/*
 * Creates a folder, mounts a tmpfs of limited size on it, and detaches it on destruction only if
 * the mount succeeded.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>

namespace testing_support {

SmallDisk::SmallDisk(const std::filesystem::path& where, const std::string& size) : where_(where) {
    std::filesystem::create_directories(where_);
    mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
