// The browser build's exports: the page's download buttons on the data screen ask for the
// session records (CSV or JSON, pseudonymous by choice) and the event log, written here
// into a file the page then hands to the browser as a download. Nothing in the desktop
// build: there the export command writes the same texts.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "reports/RecordExport.h"
#include "research/EventExport.h"

namespace {

std::string export_text(std::string_view what, bool pseudonymous) {
    const engine::PrefsStore& prefs = engine::prefs();
    const reports::ExportOptions options{.pseudonymous = pseudonymous};
    if (what == "records.csv") return reports::export_csv(prefs, options);
    if (what == "records.json") return reports::export_json(prefs, options);
    engine::ResearchTables* tables = prefs.research_tables();
    if (tables && what == "events.csv") return research::events_csv(*tables);
    if (tables && what == "events.json") return research::events_json(*tables);
    return {};
}

}  // namespace

/// Writes the export named `what` ("records.csv", "records.json", "events.csv",
/// "events.json") to `path`; returns 1, or 0 (logged) when it could not.
extern "C" EMSCRIPTEN_KEEPALIVE int oyunlab_write_export(const char* what, int pseudonymous, const char* path) {
    const std::string text = export_text(what, pseudonymous != 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (text.empty() || !out) {
        engine::log().line(std::string("export: ") + what + " could not be written; nothing was downloaded");
        return 0;
    }
    engine::log().line(std::string("export: ") + what + (pseudonymous ? " (pseudonymous)" : "") +
                       " handed to the browser as a download");
    return 1;
}

#endif
