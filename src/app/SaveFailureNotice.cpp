/*
 * Draws the warning band, and nothing at all until the store reports a failed save.
 */
#include "app/SaveFailureNotice.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"

namespace app {

void SaveFailureNotice::build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) {
    if (!engine.prefs().saving_failed()) return;
    if (!announced_) {
        announced_ = true;
        engine.log().line("notice: the results are not being saved; the adult sees the notice on screen");
    }
    // The band takes 16% of the screen height but at least 90 px: a height of 1080 gives 172.8, a
    // height of 400 gives 90. Margin and font follow the band, about 21 and 35 px at 1080.
    const float height = std::max(90.0f, screen.y * 0.16f);
    const render::RectF band{0, 0, screen.x, height};
    list.fill_rect(band, {0.75f, 0.08f, 0.08f, 1});
    render::DrawCommand text;
    text.kind = render::DrawCommand::Kind::Text;
    const float margin = height * 0.12f;
    text.rect = {margin, margin, screen.x - 2 * margin, height - 2 * margin};
    text.color = {1, 1, 1, 1};
    text.text = kNotSavingNotice;
    text.font_px = height * 0.2f;
    text.wrap = true;
    text.bold = true;
    text.shrink = false;
    list.image(text);
}

}  // namespace app
