// The browser's side of platform/services/Downloads.h.
#include "platform/services/Downloads.h"

#include <emscripten.h>

#include <string>

namespace engine {

bool files_leave_as_downloads() {
    return true;
}

// The views are copied into strings because UTF8ToString reads up to a zero byte, which a
// string_view need not have. The page's answer is reduced to 1 or 0, so any falsy result returns
// false.
bool offer_download(const std::filesystem::path& file, std::string_view name, std::string_view type) {
    const std::string path = file.string(), shown(name), kind(type);
    // clang-format off
    const int handed = EM_ASM_INT({
        return Module.oyunlabPage.download(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2)) ? 1 : 0;
    }, path.c_str(), shown.c_str(), kind.c_str());
    // clang-format on
    return handed != 0;
}

}  // namespace engine
