#include "platform/web/BrowserFrame.h"

#include <emscripten.h>

#include <string>

namespace web {

namespace {

// The page may wake the loop early: a page going to the background draws no more frames,
// but its pause must still be recorded and saved. A seen page whose animation frame does not
// come (one some browsers lose across a freeze) goes on after half a second all the same.
EM_ASYNC_JS(void, next_animation_frame, (int drawn), {
    let watchdog = 0;
    await new Promise((resolve) => {
        Module.oyunlabPage.wake = resolve;
        if (drawn) {
            requestAnimationFrame(resolve);
            if (document.visibilityState === "visible") watchdog = setTimeout(resolve, 500);
        } else {
            // A frame nobody sees goes on at once; a message, unlike a timeout, is not
            // held back to 4 ms.
            const channel = new MessageChannel();
            channel.port1.onmessage = resolve;
            channel.port2.postMessage(0);
        }
    });
    clearTimeout(watchdog);
    Module.oyunlabPage.wake = null;
});

}  // namespace

void frame_done(std::string_view scene, double work_milliseconds, bool drawn) {
    const std::string name(scene);
    EM_ASM({ Module.oyunlabPage.frameDone(UTF8ToString($0), $1, $2); }, name.c_str(), work_milliseconds, drawn);
    next_animation_frame(drawn);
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
