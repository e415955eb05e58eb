#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int main(int argc, char** argv) {
    const int code = app::run(argc, argv);
#ifdef __EMSCRIPTEN__
    // Once a frame has yielded to the browser, main's return value no longer reaches the
    // page: the exit is made explicit, so the page learns the code.
    emscripten_force_exit(code);
#endif
    return code;
}
