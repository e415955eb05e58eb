/*
 * Fetches the page's storage status line as a string, empty when the page has no storage object or
 * its line is not a string.
 */
#include "platform/services/StorageStatus.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

namespace {

// clang-format off
EM_JS(char*, browser_storage_status, (), {
    const storage = Module.oyunlabStorage;
    return stringToNewUTF8(storage && typeof storage.statusLine === "string" ? storage.statusLine : "");
});
// clang-format on

}  // namespace

std::string storage_status() {
    char* text = browser_storage_status();
    std::string line = text ? text : "";
    // stringToNewUTF8 allocates with malloc, so the text is freed here once copied.
    std::free(text);
    return line;
}

}  // namespace engine
