#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace reports {

/// The whole name and note of a record, on demand: a row shows them cut to its place, and
/// a touch on them opens this panel with both in full (wrapped, at a readable size).
class RecordDetails : public engine::Component {
public:
    engine::GameObject* detailsPanel = nullptr;  ///< hidden until a row's texts are touched
    ui::Text* nameText = nullptr;
    ui::Text* infoText = nullptr;

    /// For a row's name and note: shows record `session`'s name and note in full.
    void ShowRecordDetails(std::int32_t session);
    /// For a text cut to its place elsewhere on the screen (the status line): shows it whole.
    void ShowFullText(const std::string& heading, const std::string& text);
    /// For the panel's close button.
    void CloseRecordDetails();

    const engine::Operations& operations() const override;

protected:
    void start() override;
};

}  // namespace reports
