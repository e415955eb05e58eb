// The browser page's side of platform/services/Host.h.
#include "platform/services/Host.h"

#include <emscripten.h>

#include "platform/web/BrowserFrame.h"

namespace engine::host {

namespace {

std::function<std::string(std::string_view)>& page_probe() {
    static std::function<std::string(std::string_view)> answer;
    return answer;
}

std::function<void()>& page_going() {
    static std::function<void()> going;
    return going;
}

}  // namespace

bool has_threads() {
    return false;
}

bool display_available() {
    return true;  // the page's canvas
}

bool options_from_page_address() {
    return true;
}

bool frames_wait_for_browser() {
    return true;
}

void frame_done(std::string_view scene, double work_milliseconds, bool drawn) {
    web::frame_done(scene, work_milliseconds, drawn);
}

void set_page_probe(std::function<std::string(std::string_view query)> answer) {
    page_probe() = std::move(answer);
}

void set_page_going(std::function<void()> going) {
    page_going() = std::move(going);
}

int finish_main(int code) {
    emscripten_force_exit(code);
    return code;
}

}  // namespace engine::host

/// "x y" (screen points) of a shown object, "x y z" (world) of a tagged one, "" otherwise;
/// "*": the shown controls with their rectangles.
extern "C" EMSCRIPTEN_KEEPALIVE const char* oyunlab_where(const char* query) {
    static std::string answer;
    const auto& probe = engine::host::page_probe();
    answer = probe ? probe(query) : std::string();
    return answer.c_str();
}

/// Called by the page's pagehide handler, between two frames.
extern "C" EMSCRIPTEN_KEEPALIVE void oyunlab_page_closing() {
    if (const auto& going = engine::host::page_going()) going();
}
