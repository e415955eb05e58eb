// The desktop's side of Host.h (the page's is platform/web/Host.cpp).
#include "platform/services/Host.h"

#include <cstdlib>

namespace engine::host {

bool has_threads() {
    return true;
}

bool display_available() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset. Only the environment is asked; no connection to the
    // display server is tried.
    return (x11 && *x11) || (wayland && *wayland);
}

bool options_from_page_address() {
    return false;
}

bool frames_wait_for_browser() {
    return false;
}

void frame_done(std::string_view, double, bool) {}

void set_page_probe(std::function<std::string(std::string_view query)>) {}

void set_page_going(std::function<void()>) {}

// Nothing exits here, so main's own objects are destroyed as usual when it returns.
int finish_main(int code) {
    return code;
}

}  // namespace engine::host
