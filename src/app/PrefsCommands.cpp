#include "app/PrefsCommands.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/services/Log.h"
#include "platform/store/PrefsJson.h"
#include "platform/store/PrefsStore.h"

namespace app {

int dump_prefs(const engine::PrefsStore& store) {
    std::cout << engine::prefs_to_json(store.snapshot());
    return 0;
}

int import_prefs(engine::PrefsStore& store, const std::filesystem::path& file, engine::Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.line("prefs import: cannot read " + file.string() + "; nothing was changed");
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto values = engine::prefs_from_json(text.str(), error);
    if (!values) {
        log.line("prefs import: " + file.string() + ": " + error + "; nothing was changed");
        return 1;
    }
    if (!store.import(*values)) {
        log.line("prefs import: the store could not save the keys; nothing was changed");
        return 1;
    }
    log.line("prefs import: " + std::to_string(values->size()) + " keys loaded from " + file.string());
    return 0;
}

}  // namespace app
