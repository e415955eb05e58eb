/*
 * Shows a warning box without a parent window; SDL's zero for success becomes true.
 */
#include "platform/services/Alert.h"

#include <SDL.h>

namespace engine {

bool show_alert(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
