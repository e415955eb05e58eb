#include "app/PrefsCommands.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsJson.h"
#include "platform/store/PrefsStore.h"
#include "records/KeyTypes.h"

namespace app {

namespace {

// The first key whose value the key tables do not allow: the other type, out of its range,
// a text too long, or a record the data screen could not list.
std::string refused_value(const engine::PrefsStore::Snapshot& values) {
    for (const auto& [key, value] : values)
        if (std::string problem = records::value_problem(key, value); !problem.empty()) return problem;
    return {};
}

std::string unknown_keys(const engine::PrefsStore::Snapshot& values) {
    std::string names;
    for (const auto& entry : values) {
        if (records::key_type(entry.first)) continue;
        names += (names.empty() ? "\"" : ", \"") + entry.first + "\"";
    }
    return names;
}

}  // namespace

int dump_prefs(const engine::PrefsStore& store, engine::Log& log) {
    std::cout << engine::prefs_to_json(store.snapshot()) << std::flush;
    if (std::cout) return 0;
    log.line("prefs dump: could not write to standard output; the dump is not complete");
    return 1;
}

int import_prefs(engine::PrefsStore& store, const std::filesystem::path& file, bool import_unknown_keys,
                 engine::Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.line("prefs import: cannot read " + file.string() + "; nothing was changed");
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto values = engine::prefs_from_json(text.str(), error);
    if (values) error = refused_value(*values);
    if (!error.empty()) {
        log.line("prefs import: " + file.string() + ": " + error + "; nothing was changed");
        return 1;
    }
    if (const std::string unknown = unknown_keys(*values); !unknown.empty()) {
        if (!import_unknown_keys) {
            log.line("prefs import: " + file.string() + ": keys the game does not know: " + unknown +
                     "; nothing was changed (--import-unknown-keys loads them too)");
            return 1;
        }
        log.line("prefs import: loading keys the game does not know, as asked: " + unknown);
    }
    if (!store.import(*values)) {
        log.line("prefs import: the store could not save the keys; nothing was changed");
        return 1;
    }
    log.line("prefs import: " + std::to_string(values->size()) + " keys loaded from " + file.string());
    return 0;
}

}  // namespace app
