#include "platform/web/BrowserFrame.h"

#include <emscripten.h>

#include <string>

namespace web {

namespace {

// The page may wake the loop early: a page going to the background draws no more frames,
// but its pause must still be recorded and saved.
EM_ASYNC_JS(void, next_animation_frame, (), {
    await new Promise((resolve) => {
        Module.oyunlabPage.wake = resolve;
        requestAnimationFrame(resolve);
    });
    Module.oyunlabPage.wake = null;
});

}  // namespace

void frame_done(std::string_view scene, double work_milliseconds) {
    const std::string name(scene);
    EM_ASM({ Module.oyunlabPage.frameDone(UTF8ToString($0), $1); }, name.c_str(), work_milliseconds);
    next_animation_frame();
}

std::optional<bool> take_background_change() {
    const int change = EM_ASM_INT({
        const background = Module.oyunlabPage.background;
        Module.oyunlabPage.background = null;
        return background === null ? -1 : background ? 1 : 0;
    });
    if (change < 0) return std::nullopt;
    return change == 1;
}

}  // namespace web
