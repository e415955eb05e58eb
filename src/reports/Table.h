#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"

namespace engine {
class Transform;
}

namespace reports {

/// A numbered list of rows built at run time from a row template, from a fixed list of
/// four entries in the code (not from the store).
class Table : public engine::Component {
public:
    /// One row: the seconds and the wrong touches it shows.
    struct DataEntry {
        int sure = 0;
        int yanlistiklama = 0;
    };

    engine::Transform* entryContainer = nullptr;  ///< child "InfoContainer"; rows go under it
    engine::Transform* entryTemplate = nullptr;   ///< child "InfoTemplate" of the container, hidden
    std::vector<DataEntry> dataEntryList;
    std::vector<engine::Transform*> dataEntryTransformList;
    /// Builds a copy of the template's row (children "NumberText", "NameText", "TimeText",
    /// "WrongClickText", "background"); set by the scene with the template.
    engine::ObjectTemplate entryCopy;

    /// Rows are stacked downward this far apart.
    static constexpr float kRowSpacing = 63;
    /// The fixed rows; the first has no wrong-touch count of its own, so it shows 0.
    static std::vector<DataEntry> fixed_rows();

    /// For a home button: loads "Entry".
    void ReturnHome();

    const engine::Operations& operations() const override;

protected:
    void awake() override;

private:
    void CreateDataEntryTransform(const DataEntry& dataEntry, engine::Transform& container,
                                  std::vector<engine::Transform*>& transformList);
};

}  // namespace reports
