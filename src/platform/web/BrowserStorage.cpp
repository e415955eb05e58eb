// The browser's side of platform/store/FolderKeeping.h.
#include "platform/store/FolderKeeping.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/services/Log.h"

namespace engine {

namespace {

// Resolves with 1 when the folder was loaded, 0 when the storage could not be read.
EM_ASYNC_JS(int, mount_and_load, (const char* folder_utf8), {
    const folder = UTF8ToString(folder_utf8);
    return await Module.oyunlabStorage.mount(folder);
});

// The page's own strings, copied into memory that the caller frees.
EM_JS(char*, take_storage_lines, (), { return stringToNewUTF8(Module.oyunlabStorage.takeLogLines()); });
EM_JS(char*, unsaved_since, (), { return stringToNewUTF8(Module.oyunlabStorage.unsavedSince()); });

std::string take_page_string(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

bool mount_data_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return mount_and_load(folder.c_str()) == 1;
}

void save_data_folder_if_changed(Log& log) {
    EM_ASM({ Module.oyunlabStorage.saveIfChanged(); });
    std::istringstream lines(take_page_string(take_storage_lines()));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) log.line(line);
}

KeepingState data_folder_keeping() {
    KeepingState state;
    state.keeping = static_cast<Keeping>(EM_ASM_INT({ return Module.oyunlabStorage.keeping(); }));
    if (state.keeping == Keeping::save_failing) state.unsaved_since = take_page_string(unsaved_since());
    return state;
}

}  // namespace engine
