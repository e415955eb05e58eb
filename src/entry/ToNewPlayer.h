#pragma once

#include <string>

#include "entry/SupervisorCode.h"
#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace entry {

/// The panel of a registered child's menu ("Entry 1") that leads out of it: registering a
/// new child (back to "Entry" with the guide choice open again) and the supervisor's way
/// into the data screen with the supervisor code.
class ToNewPlayer : public engine::Component {
public:
    engine::GameObject* newPlayerPanel = nullptr;
    engine::GameObject* anketPanel = nullptr;
    std::string sifre;
    ui::Text* inputSifre = nullptr;  ///< label of the supervisor code field
    engine::GameObject* sifrePanel = nullptr;

    void NewPlayerPanelOpen();
    void NewPlayerPanelClose();
    /// "FirstScene" 0 and "Guide" 0 (and "Policy" 0 with consent_per_child), then "Entry";
    /// the records stay.
    void OpenNewPlayerScene();
    void AnketPanelOpen();
    void AnketPanelClose();
    void SifrePanelOpen();
    /// Closes the code panel and the supervisor panel behind it.
    void SifrePanelClose();
    void OnEndSifre();
    /// The same code test on the field's current text, from a button.
    void AnketScene();

    const engine::Operations& operations() const override;

private:
    void open_data_screen_if_accepted(const std::string& code);

    SupervisorCode code_;
};

}  // namespace entry
