#pragma once

#include "platform/engine/Math.h"

namespace ui {

/// The friendly look shared by every screen: bright colours, big rounded buttons and
/// large readable text. Sizes are in canvas layout units (reference 1920x1080).
struct Theme {
    engine::Color background{0.55f, 0.80f, 0.95f, 1};  ///< sky blue behind everything
    engine::Color panel{1.00f, 0.98f, 0.93f, 1};       ///< cream cards and dialogs
    engine::Color shade{0.10f, 0.15f, 0.30f, 0.45f};   ///< dims the screen behind a modal panel
    engine::Color text{0.16f, 0.20f, 0.36f, 1};        ///< dark navy for labels
    engine::Color on_colour{1, 1, 1, 1};               ///< text on coloured buttons
    engine::Color placeholder{0.55f, 0.58f, 0.66f, 1};
    engine::Color field{1, 1, 1, 1};
    engine::Color orange{1.00f, 0.60f, 0.20f, 1};
    engine::Color green{0.33f, 0.76f, 0.38f, 1};
    engine::Color blue{0.24f, 0.58f, 0.95f, 1};
    engine::Color pink{0.95f, 0.43f, 0.63f, 1};
    engine::Color purple{0.58f, 0.44f, 0.90f, 1};
    engine::Color yellow{1.00f, 0.83f, 0.22f, 1};
    engine::Color red{0.93f, 0.33f, 0.33f, 1};
    float radius = 36;      ///< corner radius of buttons and panels
    float title_size = 72;  ///< font sizes
    float button_size = 54;
    float body_size = 44;
    float pressed_scale = 0.94f;  ///< a held button shrinks a little...
    float pressed_dim = 0.80f;    ///< ...and darkens
};

/// The theme in use (one for the whole game).
const Theme& theme();

/// A colour with its red, green and blue scaled by `factor` (alpha kept).
engine::Color shaded(engine::Color c, float factor);

}  // namespace ui
