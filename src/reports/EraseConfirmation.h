#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace reports {

class Manager;

/// The erase button does not erase: it opens a confirmation panel, whose confirm button
/// calls Manager's ResAllPrefs, since one stray touch must not erase a study.
class EraseConfirmation : public engine::Component {
public:
    engine::GameObject* erasePanel = nullptr;  ///< hidden until the erase button is pressed
    ui::Text* statusText = nullptr;            ///< says whether everything was erased
    Manager* manager = nullptr;                ///< the screen's controller, which erased

    /// For the erase button.
    void OpenErasePanel();
    /// For the cancel button.
    void CloseErasePanel();
    /// Runs after ResAllPrefs on the confirm button: closes the panel and, once the erase
    /// has ended, says what was erased, or what could not be.
    void Erased();

    const engine::Operations& operations() const override;

private:
    void show_outcome();
};

}  // namespace reports
