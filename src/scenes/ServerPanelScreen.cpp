/*
 * Lays out a modal card over the canvas and ties it to a reports::ServerPanel controller. The
 * controller sits on a scene object of its own, while its pointers lead into the card: to the
 * shade, the status text and the two input fields. The three buttons find their way back to it by
 * handler name. Two local helpers give the buttons and the fields their shared look.
 */
#include "scenes/ServerPanelScreen.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace scenes {

namespace {

// The data screen's measures (its smallest window is 800x600 layout units).
constexpr float kMinText = 16, kBodyText = 18, kTouch = 44, kRadius = 10;
// At most 370 high, so that it fits a phone held sideways (390 CSS px).
constexpr engine::Vec2 kCard{620, 370};
// Three of these stand centred at x = -196, 0 and 196, which leaves 16 between neighbours and 24
// at each side of the 620 wide card.
constexpr engine::Vec2 kButton{180, 52};

ui::Button& card_button(engine::Scene& scene, engine::GameObject& card, std::string name, float x,
                        std::string caption, engine::Color color) {
    // Measured up from the card's bottom edge, so a button covers 22 to 74 and its top lies 296
    // below the top of the card.
    ui::Button& button = ui::button(scene, card, std::move(name), ui::anchor_bottom({x, 22}, kButton),
                                    std::move(caption), color);
    if (auto* face = button.object().get<ui::Image>()) face->corner_radius = kRadius;
    if (auto* text = button.object().get_in_children<ui::Text>()) {
        text->font_size = kBodyText;
        text->wrap = true;
        text->ellipsis = true;
    }
    return button;
}

ui::InputField& field(engine::Scene& scene, engine::GameObject& card, std::string name, float top,
                      std::string placeholder) {
    // `top` counts downwards and is negated for the anchor. A field is 48 high: the one at 156
    // ends at 204, and the next starts at 210.
    ui::InputField& input = ui::input_field(
        scene, card, std::move(name), ui::anchor_top({0, -top}, {560, kTouch + 4}), std::move(placeholder));
    input.character_limit = 200;
    if (input.text_component) input.text_component->font_size = kBodyText;
    if (input.placeholder) input.placeholder->font_size = kBodyText;
    return input;
}

}  // namespace

reports::ServerPanel& build_server_panel(engine::Scene& scene, engine::GameObject& canvas) {
    const ui::Theme& t = ui::theme();
    reports::ServerPanel& panel = scene.create("ServerPanelControls").add<reports::ServerPanel>();
    ui::Image& shade = ui::panel(scene, canvas, "serverPanel", ui::stretch(), t.shade);
    ui::Image& card =
        ui::panel(scene, shade.object(), "Card", ui::anchor_center({}, kCard), t.panel, kRadius + 6);
    card.drop_shadow = true;
    // Switching off the shade hides the card and all it holds; the controller is not among its
    // children.
    shade.object().set_active(false);
    panel.panel = &shade.object();

    ui::Text& heading = ui::text(scene, card.object(), "Heading", ui::anchor_top({0, -16}, {580, 36}),
                                 "Çalışma sunucusu", 24, t.blue);
    heading.bold = true;
    ui::Text& status = ui::text(scene, card.object(), "SyncStatus", ui::anchor_top({0, -54}, {580, 98}), "",
                                kMinText, t.text);
    status.wrap = true;
    status.ellipsis = true;
    status.align = ui::HAlign::Left;
    status.vertical_align = ui::VAlign::Top;
    panel.statusText = &status;
    panel.addressField = &field(scene, card.object(), "ServerAddress", 156, "Sunucu adresi (https://…)");
    panel.codeField = &field(scene, card.object(), "EnrolmentCode", 210, "Bağlantı kodu");
    card_button(scene, card.object(), "ConnectToServer", -196, "Sunucuya bağla", t.green)
        .on_click(panel, "ConnectToServer");
    card_button(scene, card.object(), "SyncNow", 0, "Şimdi gönder", t.blue).on_click(panel, "SyncNow");
    card_button(scene, card.object(), "CloseServerPanel", 196, "Kapat", t.orange)
        .on_click(panel, "CloseServerPanel");
    return panel;
}

}  // namespace scenes
