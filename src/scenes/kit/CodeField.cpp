/*
 * Builds the code entry part of a card and wires it to one entry::CodePanel. The panel is added to
 * the card first, then the field, the button's label, the message line and the wrong-code sound
 * are each stored in its pointers as they are made.
 */
#include "scenes/kit/CodeField.h"

#include "entry/CodePanel.h"
#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace scenes::kit {

ui::InputField& code_field(engine::Scene& scene, ui::Image& card, float top) {
    const ui::Theme& t = ui::theme();
    auto& panel = card.object().add<entry::CodePanel>();
    ui::InputField& code =
        ui::input_field(scene, card.object(), "inputSifre", ui::anchor_top({-130, top}, {640, 130}), "Kod");
    code.text_component->masked = true;
    panel.field = &code;
    // Beside the field, and a finger's size on a phone too; pressing it keeps the field
    // editing, so that it never sends a half-typed code.
    ui::Button& toggle = ui::button(scene, card.object(), "ToggleCodeShown",
                                    ui::anchor_top({330, top}, {250, 130}), entry::CodePanel::kShow, t.blue);
    toggle.keeps_focus = true;
    toggle.on_click(panel, "ToggleCodeShown");
    // The label is taken as the button's first child, so this holds only while ui::button makes
    // the label before any other child.
    panel.toggleLabel = toggle.object().transform().children().front()->object().get<ui::Text>();
    // Starts 140 below the field's top, 10 under its bottom edge, and is 110 high.
    ui::Text& message =
        ui::text(scene, card.object(), "CodeMessage", ui::anchor_top({0, top - 140}, {1000, 110}), "",
                 t.body_size * 0.8f, ui::shaded(t.red, 0.75f));
    message.wrap = true;
    panel.message = &message;
    panel.wrongSound = &scene.create("CodeWrongSound").add<engine::Sound>("sounds/wrong.ogg");
    return code;
}

}  // namespace scenes::kit
