/*
 * Hands out one shared constant Theme, built on first use, and scales colours.
 */
#include "platform/ui/Theme.h"

namespace ui {

const Theme& theme() {
    static const Theme the_theme;
    return the_theme;
}

engine::Color shaded(engine::Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

}  // namespace ui
