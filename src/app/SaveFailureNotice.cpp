#include "app/SaveFailureNotice.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/services/Log.h"
#include "platform/store/FolderKeeping.h"
#include "platform/store/PrefsStore.h"

namespace app {

namespace {

std::string notice_text() {
    // A browser's storage tells what it could not keep; the desktop's folder is always kept.
    const engine::KeepingState state = engine::data_folder_keeping();
    switch (state.keeping) {
        case engine::Keeping::unreadable:
            return std::string(kBrowserUnreadableNotice);
        case engine::Keeping::moved_away:
            return std::string(kBrowserMovedAwayNotice);
        case engine::Keeping::save_failing:
            if (!state.unsaved_since.empty())
                return std::string(kBrowserNotSavingNotice) + std::string(kBrowserUnsavedSince) +
                       state.unsaved_since + std::string(kBrowserUnsavedSinceEnd);
            return std::string(kBrowserNotSavingNotice);
        case engine::Keeping::storage_lost:
            return std::string(kBrowserNotSavingNotice) + std::string(kBrowserAllUnsaved);
        case engine::Keeping::kept:
            break;
    }
    return std::string(kNotSavingNotice);
}

}  // namespace

void SaveFailureNotice::build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) {
    if (!engine.prefs().saving_failed()) {
        // In a browser saving can come back; a later failure is announced again.
        announced_ = false;
        return;
    }
    text_ = notice_text();
    if (!announced_) {
        announced_ = true;
        engine.log().line("notice: the results are not being saved; the adult sees the notice on screen");
        engine.log().line("notice: on screen: " + text_);
    }
    const float height = std::max(90.0f, screen.y * 0.16f);
    const render::RectF band{0, 0, screen.x, height};
    list.fill_rect(band, {0.75f, 0.08f, 0.08f, 1});
    render::DrawCommand text;
    text.kind = render::DrawCommand::Kind::Text;
    const float margin = height * 0.12f;
    text.rect = {margin, margin, screen.x - 2 * margin, height - 2 * margin};
    text.color = {1, 1, 1, 1};
    // The list holds a view: the text lives in the layer until the next frame.
    text.text = text_;
    text.font_px = height * 0.2f;
    text.wrap = true;
    text.bold = true;
    text.shrink = false;
    list.image(text);
}

}  // namespace app
