/*
 * Builds the data screen's texts, buttons and cards from the general ui builders and then adjusts
 * what those return. The rectangle helpers take y as a distance downwards and flip its sign,
 * because the layout counts y upwards. Each widget builder hands back a reference, so the caller
 * can go on adjusting the result. A modal card comes with a hidden shade as its parent, and the
 * panel texts and buttons are meant to be placed on that card.
 */
#include "scenes/DataScreenWidgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace scenes::data_screen {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

ui::Rect at(float x, float y, float w, float h) {
    return ui::anchor_top_left({x, -y}, {w, h});
}

ui::Rect across(float left, float y, float right, float h) {
    // Anchored to both top corners, so the width given here is a difference from the parent's
    // width: left 10 and right 20 in a column 400 wide give -30, a rectangle of 370.
    return {{0, 1}, {1, 1}, {0, 1}, {left, -y}, {-(left + right), h}};
}

ui::Text& label(Scene& scene, GameObject& parent, std::string name, const ui::Rect& rect, std::string content,
                const TextLook& look) {
    ui::Text& text =
        ui::text(scene, parent, std::move(name), rect, std::move(content), look.size, look.color);
    text.align = ui::HAlign::Left;
    text.bold = look.bold;
    // Cut with "…" rather than shrunk: what does not fit is shown in full on demand.
    text.ellipsis = true;
    return text;
}

ui::Button& screen_button(Scene& scene, GameObject& parent, std::string name, const ui::Rect& rect,
                          std::string caption, Color color, float size) {
    ui::Button& button = ui::button(scene, parent, std::move(name), rect, std::move(caption), color);
    // Face and caption are looked up first, so a button without an image or a text child simply
    // goes without that styling.
    if (auto* face = button.object().get<ui::Image>()) face->corner_radius = kRadius;
    if (auto* text = button.object().get_in_children<ui::Text>()) {
        text->font_size = size;
        text->wrap = true;
        text->ellipsis = true;
        if (auto* place = text->object().get<ui::RectTransform>())
            ui::apply(*place, ui::stretch({4, 0, 4, 0}));
    }
    return button;
}

ui::Image& modal_card(Scene& scene, GameObject& canvas, std::string name, Vec2 size) {
    const ui::Theme& t = ui::theme();
    ui::Image& shade = ui::panel(scene, canvas, std::move(name), ui::stretch(), t.shade);
    ui::Image& card =
        ui::panel(scene, shade.object(), "Card", ui::anchor_center({}, size), t.panel, kRadius + 6);
    card.drop_shadow = true;
    // Hiding the shade hides the card with it. To open the card, activate its parent: the card
    // itself is never switched off here.
    shade.object().set_active(false);
    return card;
}

ui::Text& panel_text(Scene& scene, GameObject& card, std::string name, PanelText text) {
    ui::Text& shown = ui::text(scene, card, std::move(name), ui::anchor_top({0, -text.top}, text.size),
                               std::move(text.content), text.look.size, text.look.color);
    shown.bold = text.look.bold;
    shown.wrap = true;
    shown.ellipsis = true;
    return shown;
}

ui::Button& panel_button(Scene& scene, GameObject& card, std::string name, Vec2 offset, std::string caption,
                         Color color) {
    return screen_button(scene, card, std::move(name), ui::anchor_bottom(offset, kPanelButton),
                         std::move(caption), color, kBodyText);
}

}  // namespace scenes::data_screen
