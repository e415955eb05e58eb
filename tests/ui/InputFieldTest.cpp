/*
 * Drives a text field by touch, typed text and keys, and checks focus, the placeholder and the
 * end-of-editing callback. FieldScene appends the field's text to a list at each callback, so the
 * tests see both how often editing ended and with what text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

namespace {

using ui_testing::UiWorld;

struct FieldScene {
    UiWorld ui;
    ui::InputField* field = nullptr;
    std::vector<std::string> ended;  // the text at each end of editing

    FieldScene() {
        ui.world.add_scene("Field", [this](engine::Scene& scene) {
            field = &ui::input_field(scene, ui::canvas(scene), "inputField",
                                     ui::anchor_center({0, 200}, {600, 100}), "Adın ne?");
            field->on_end_edit([this] { ended.push_back(field->text()); });
        });
        ui.world.load("Field");
    }
};

TEST(InputField, TouchFocusesAndEnterEndsEditing) {
    FieldScene s;
    s.ui.tap(UiWorld::pixel(0, 200));
    ASSERT_EQ(s.ui.events.focused(), s.field);
    EXPECT_TRUE(s.field->text_component->show_caret);
    s.ui.events.type_text("Ayşe");
    EXPECT_FALSE(s.field->placeholder->object().active_self());
    EXPECT_TRUE(s.ended.empty());
    s.ui.events.press_key(ui::Key::Enter);
    EXPECT_EQ(s.ended, std::vector<std::string>{"Ayşe"});
    EXPECT_EQ(s.ui.events.focused(), nullptr);
    EXPECT_EQ(s.field->text_component->text, "Ayşe");  // game code reads the label
}

TEST(InputField, FocusLeavingEndsEditingEvenWithoutChange) {
    FieldScene s;
    s.ui.tap(UiWorld::pixel(0, 200));
    s.ui.events.type_text("Ali");
    s.ui.tap(UiWorld::pixel(0, -300));  // empty screen elsewhere
    EXPECT_EQ(s.ended, std::vector<std::string>{"Ali"});
    // Focus comes and goes with nothing typed, yet a second "Ali" must be recorded.
    s.ui.tap(UiWorld::pixel(0, 200));
    s.ui.tap(UiWorld::pixel(0, -300));
    EXPECT_EQ(s.ended, (std::vector<std::string>{"Ali", "Ali"}));
}

TEST(InputField, BackspaceRemovesWholeLetters) {
    FieldScene s;
    s.field->activate();
    // Three letters but five UTF-8 bytes: Ç and ğ take two each, so the first Backspace must
    // remove two bytes.
    s.ui.events.type_text("Çağ");
    s.ui.events.press_key(ui::Key::Backspace);
    EXPECT_EQ(s.field->text(), "Ça");
    s.ui.events.press_key(ui::Key::Backspace);
    s.ui.events.press_key(ui::Key::Backspace);
    // The text is already empty here; one more Backspace must do no harm.
    s.ui.events.press_key(ui::Key::Backspace);
    EXPECT_EQ(s.field->text(), "");
    EXPECT_TRUE(s.field->placeholder->object().active_self());
}

TEST(InputField, CharacterLimitCountsLetters) {
    FieldScene s;
    s.field->character_limit = 3;
    s.field->activate();
    // Each of these letters is two bytes, so a limit of 3 keeps six bytes, not three.
    s.ui.events.type_text("şğüöç");
    EXPECT_EQ(s.field->text(), "şğü");
}

}  // namespace
