/*
 * Clears the finished flags when its scene starts, and forwards its three exit operations to the
 * functions shared with ButtonCode.
 */
#include "entry/DortOyunuSifirla.h"

#include "entry/ButtonCode.h"
#include "entry/GameMenu.h"

namespace entry {

const engine::Operations& DortOyunuSifirla::operations() const {
    static const auto table = engine::Operations::of<DortOyunuSifirla>(
        "DortOyunuSifirla", {{"ExitButtonClick", &DortOyunuSifirla::ExitButtonClick},
                             {"ExitButtonClose", &DortOyunuSifirla::ExitButtonClose},
                             {"ExitApp", &DortOyunuSifirla::ExitApp}});
    return table;
}

// GameMenu reads these flags in awake only, so clearing them affects menus created afterwards, not
// buttons already hidden.
void DortOyunuSifirla::start() {
    delete_finished_flags();
}

void DortOyunuSifirla::ExitButtonClick() {
    show_exit_confirmation(Eexit, "DortOyunuSifirla");
}
void DortOyunuSifirla::ExitButtonClose() {
    hide_exit_confirmation(Eexit, "DortOyunuSifirla");
}
void DortOyunuSifirla::ExitApp() {
    quit_application();
}

}  // namespace entry
