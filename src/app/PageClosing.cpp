/*
 * Quits the run when the page goes, through a callback set for this object's lifetime.
 */
#include "app/PageClosing.h"

#include "platform/engine/Engine.h"
#include "platform/services/Host.h"
#include "platform/services/Log.h"
#include "platform/store/FolderKeeping.h"
#include "records/WayOut.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace app {

PageClosing::PageClosing(engine::Engine& engine) {
    engine::host::set_page_going([&engine] {
        if (engine.quit_done()) return;
        engine.log().line("oyunlab: the page is going (closed, reloaded or left); quitting");
        // Set before quit(), so that the play it closes takes this way; commit and save follow, so
        // that they hold what quit() wrote.
        records::way_out::set_quit_way(records::way_out::Closed);
        engine.quit();
        research::events().commit();
        engine::save_data_folder_if_changed(engine.log());
    });
}

PageClosing::~PageClosing() {
    // The callback refers to the engine, so it is taken back before that reference can dangle.
    engine::host::set_page_going(nullptr);
}

}  // namespace app
