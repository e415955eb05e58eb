/*
 * Opens a three-option dropdown by simulated touch and checks where its rows appear, which one a
 * touch selects and when it closes. DropdownScene builds the scene and counts value changes. The
 * tests tap it through UiWorld, then compare the rows' pixel rectangles with the box itself.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

namespace {

using ui_testing::UiWorld;

struct DropdownScene {
    UiWorld ui;
    ui::Dropdown* list = nullptr;
    int changes = 0;

    // y is in layout units, upwards from the canvas centre. The change callback holds this, so the
    // object must stay where it was built.
    explicit DropdownScene(float y) {
        ui.world.add_scene("Lists", [this, y](engine::Scene& scene) {
            list = &ui::dropdown(scene, ui::canvas(scene), "dSex", ui::anchor_center({0, y}, {400, 100}),
                                 {"-", "Kız", "Erkek"});
            list->on_value_changed([this] { ++changes; });
        });
        ui.world.load("Lists");
    }
    // Uses the same 1280x800 screen as UiWorld::pixel, so a rectangle's centre can go straight to
    // tap.
    render::RectF rect_of(const engine::GameObject& object) const {
        return ui::place(object, {1280, 800})->pixels;
    }
};

TEST(Dropdown, OpensBelowWithOptionsInOrderAndSelects) {
    DropdownScene s(200);
    EXPECT_EQ(s.list->caption->text, "-");
    s.ui.tap(UiWorld::pixel(0, 200));
    ASSERT_TRUE(s.list->is_open());
    const render::RectF own = s.rect_of(s.list->object());
    // Bottom edge of the row above, less one pixel for rounding. The box ends at pixel 300, so the
    // first option may start at 299.
    float previous_top = own.y + own.h - 1;
    for (int i = 0; i < 3; ++i) {
        const engine::GameObject* option = s.list->option_object(i);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->name(), "Item " + std::to_string(i));
        const render::RectF r = s.rect_of(*option);
        EXPECT_GE(r.y, previous_top) << "option " << i << " is below the previous one";
        EXPECT_NEAR(r.h, own.h, 1.0f);
        previous_top = r.y + r.h - 1;
    }
    EXPECT_EQ(s.list->option_object(3), nullptr);

    s.ui.tap(s.rect_of(*s.list->option_object(2)).center());
    EXPECT_EQ(s.list->value(), 2);
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(s.list->caption->text, "Erkek");
    EXPECT_FALSE(s.list->is_open());
}

TEST(Dropdown, OpensAboveWhenThereIsNoRoomBelow) {
    // Here the box spans pixels 700 to 767 of 800, leaving about 33 below for three rows of 67.
    DropdownScene s(-500);
    s.ui.tap(UiWorld::pixel(0, -500));
    ASSERT_TRUE(s.list->is_open());
    const render::RectF own = s.rect_of(s.list->object());
    EXPECT_LE(s.rect_of(*s.list->option_object(2)).y + s.rect_of(*s.list->option_object(2)).h, own.y + 1);
}

TEST(Dropdown, TouchBesideClosesWithoutChange) {
    DropdownScene s(200);
    s.ui.tap(UiWorld::pixel(0, 200));
    ASSERT_TRUE(s.list->is_open());
    s.ui.tap(UiWorld::pixel(-800, -500));
    EXPECT_FALSE(s.list->is_open());
    EXPECT_EQ(s.list->value(), 0);
    EXPECT_EQ(s.changes, 0);
}

}  // namespace
