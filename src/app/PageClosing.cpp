#include "app/PageClosing.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/web/BrowserStorage.h"
#include "records/WayOut.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace app {

namespace {
engine::Engine* g_engine = nullptr;
}

PageClosing::PageClosing(engine::Engine& engine) {
    g_engine = &engine;
}

PageClosing::~PageClosing() {
    g_engine = nullptr;
}

}  // namespace app

/// Called by the page's pagehide handler, between two frames.
extern "C" EMSCRIPTEN_KEEPALIVE void oyunlab_page_closing() {
    engine::Engine* e = app::g_engine;
    if (!e || e->quit_done()) return;
    e->log().line("oyunlab: the page is going (closed, reloaded or left); quitting");
    records::way_out::set_quit_way(records::way_out::Closed);
    e->quit();
    research::events().commit();
    web::save_data_folder_if_changed(e->log());
}

#else

namespace app {
PageClosing::PageClosing(engine::Engine&) {}
PageClosing::~PageClosing() = default;
}  // namespace app

#endif
