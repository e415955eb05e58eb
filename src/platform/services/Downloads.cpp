// The desktop's side of Downloads.h (the browser's is platform/web/Downloads.cpp).
#include "platform/services/Downloads.h"

namespace engine {

bool files_leave_as_downloads() {
    return false;
}

bool offer_download(const std::filesystem::path&, std::string_view, std::string_view) {
    return false;
}

}  // namespace engine
