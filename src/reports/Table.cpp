/*
 * Builds a numbered table from fixed entries when the component awakes. The row template is found
 * by name and hidden, then a copy is placed under the container for each entry. The list of
 * finished rows doubles as the row counter, so it must be empty before the first row and grow by
 * one per row.
 */
#include "reports/Table.h"

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace reports {

namespace {

// Looks at direct children only and returns the first match, or null.
engine::Transform* child_named(engine::Transform& parent, std::string_view name) {
    for (engine::Transform* child : parent.children())
        if (child->object().name() == name) return child;
    return nullptr;
}

// A missing child or text component is skipped, so a row may lack a label.
void set_label(engine::Transform& row, std::string_view child, std::string text) {
    engine::Transform* label_object = child_named(row, child);
    ui::Text* label = label_object ? label_object->object().get<ui::Text>() : nullptr;
    if (label) label->text = std::move(text);
}

}  // namespace

std::vector<Table::DataEntry> Table::fixed_rows() {
    // Seconds come first, then wrong touches: {211, 4} shows 211 in "TimeText" and 4 in
    // "WrongClickText".
    return {{231, 0}, {211, 4}, {18, 5}, {150, 11}};
}

void Table::awake() {
    entryContainer = child_named(transform(), "InfoContainer");
    entryTemplate = entryContainer ? child_named(*entryContainer, "InfoTemplate") : nullptr;
    if (!entryContainer || !entryTemplate || !entryCopy.build) {
        engine::current().report_programming_error(
            "Table: needs a child \"InfoContainer\" holding \"InfoTemplate\" and the template's copy "
            "builder");
        return;
    }
    entryTemplate->object().set_active(false);
    dataEntryList = fixed_rows();
    dataEntryTransformList.clear();
    for (const DataEntry& entry : dataEntryList)
        CreateDataEntryTransform(entry, *entryContainer, dataEntryTransformList);
}

void Table::CreateDataEntryTransform(const DataEntry& dataEntry, engine::Transform& container,
                                     std::vector<engine::Transform*>& transformList) {
    // The index is the number of rows already built, so the third row has r = 2, sits at y = -126
    // and is numbered "3.".
    const int r = static_cast<int>(transformList.size());
    engine::GameObject& row = engine::current().instantiate(entryCopy, container);
    if (auto* rect = row.get<ui::RectTransform>())
        rect->anchored_position = {0, -kRowSpacing * static_cast<float>(r)};
    row.set_active(true);
    set_label(row.transform(), "NumberText", std::to_string(r + 1) + ".");
    set_label(row.transform(), "TimeText", std::to_string(dataEntry.sure));
    set_label(row.transform(), "WrongClickText", std::to_string(dataEntry.yanlistiklama));
    // Odd-numbered rows show their background and even ones hide it, which stripes the table.
    if (engine::Transform* background = child_named(row.transform(), "background"))
        background->object().set_active((r + 1) % 2 == 1);
    transformList.push_back(&row.transform());
}

void Table::ReturnHome() {
    engine::current().load_scene("Entry");
}

const engine::Operations& Table::operations() const {
    static const auto table = engine::Operations::of<Table>("Table", {{"ReturnHome", &Table::ReturnHome}});
    return table;
}

}  // namespace reports
