// The desktop's side of FolderKeeping.h: the data folder is on disk, kept as it is written.
#include "platform/store/FolderKeeping.h"

namespace engine {

bool mount_data_folder(const std::filesystem::path&) {
    return true;
}

void save_data_folder_if_changed(Log&) {}

KeepingState data_folder_keeping() {
    return {};
}

}  // namespace engine
