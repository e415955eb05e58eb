/*
 * Builds a small scene around a reports::Table, steps the world once and checks the four rows the
 * table makes. One row builder serves both the template and the copies the table asks for through
 * entryCopy, so both carry the same named children, which the lookups here rely on. The test ends
 * by leaving through ReturnHome.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Builders.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "reports/Table.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

/// The row the template shows: the labels a Table fills and the shaded background.
engine::GameObject& row(engine::Scene& scene, engine::GameObject& parent, std::string name) {
    engine::GameObject& entry =
        ui::element(scene, parent, std::move(name), ui::anchor_top({0, 0}, {800, 60}));
    ui::panel(scene, entry, "background", ui::stretch());
    for (const char* label : {"NumberText", "NameText", "TimeText", "WrongClickText"})
        ui::text(scene, entry, label, ui::anchor_left({0, 0}, {200, 60}), "şablon");
    return entry;
}

// Looks at direct children and gives null when the name is missing. The callers dereference the
// result at once, so the name has to exist directly under the parent.
engine::Transform* child(engine::Transform& parent, const std::string& name) {
    for (engine::Transform* c : parent.children())
        if (c->object().name() == name) return c;
    return nullptr;
}

std::string label(engine::Transform& entry, const char* name) {
    return child(entry, name)->object().get<ui::Text>()->text;
}

TEST(DataScreenTable, BuildsTheFourFixedRowsNumberedAndShadedAlternately) {
    TestWorld world;
    world.add_scene("TableScene", [](engine::Scene& scene) {
        engine::GameObject& canvas = ui::canvas(scene);
        engine::GameObject& holder = ui::element(scene, canvas, "Table", ui::stretch());
        engine::GameObject& container = ui::element(scene, holder, "InfoContainer", ui::stretch());
        row(scene, container, "InfoTemplate");
        auto& table = holder.add<reports::Table>();
        // The capture refers to the container object itself, so it stays usable after this builder
        // function has returned.
        table.entryCopy = {"InfoRow", [&container](engine::Scene& s) -> engine::GameObject& {
                               return row(s, container, "InfoRow");
                           }};
    });
    world.load("TableScene");
    world.step();
    auto& table = world.get<reports::Table>("Table");
    ASSERT_NE(table.entryTemplate, nullptr);
    EXPECT_FALSE(table.entryTemplate->object().active_self()) << "the template stays hidden";
    ASSERT_EQ(table.dataEntryTransformList.size(), 4u);

    const int seconds[] = {231, 211, 18, 150};
    const int wrong[] = {0, 4, 5, 11};
    for (int r = 0; r < 4; ++r) {
        engine::Transform& entry = *table.dataEntryTransformList[r];
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_EQ(entry.parent(), table.entryContainer);
        EXPECT_TRUE(entry.object().active_self());
        // Rows go down in steps of 63 units, 3 more than their height of 60: r = 2 gives -126.
        EXPECT_FLOAT_EQ(entry.object().get<ui::RectTransform>()->anchored_position.y,
                        -63.0f * static_cast<float>(r));
        EXPECT_EQ(label(entry, "NumberText"), std::to_string(r + 1) + ".");
        EXPECT_EQ(label(entry, "TimeText"), std::to_string(seconds[r]));
        EXPECT_EQ(label(entry, "WrongClickText"), std::to_string(wrong[r]));
        EXPECT_EQ(label(entry, "NameText"), "şablon") << "left as the template has it";
        // Even r keeps its background, so the rows numbered 1 and 3 are shaded.
        EXPECT_EQ(child(entry, "background")->object().active_self(), r % 2 == 0);
    }
    table.ReturnHome();
    // Entry is added after ReturnHome was called, so the change of scene has to happen in the step
    // that follows.
    world.add_scene("Entry", [](engine::Scene& scene) { scene.create("x"); });
    world.step();
    EXPECT_EQ(world.scene(), "Entry");
}

}  // namespace
