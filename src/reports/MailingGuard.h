#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
}

namespace reports {

class ReportMailing;

/// Stands between the mail button and the mailer. The send blocks the screen, so a press
/// first shows the "being sent" panel and makes the button not interactable; the mailer's
/// ClickedMain runs on the next frame, after that panel was drawn. The panel stays a few
/// frames after the send, so touches that queued up while the screen was blocked land on
/// it and are dropped, and then goes away.
class MailingGuard : public engine::Component {
public:
    ReportMailing* mailer = nullptr;
    ui::Button* mailButton = nullptr;
    engine::GameObject* busyPanel = nullptr;  ///< full-screen, swallows touches

    /// Frames the panel stays after the send: a touch that landed and lifted while the
    /// screen was blocked arrives as began in one frame and ended in the next.
    static constexpr int kSettleFrames = 3;

    /// For the mail button: starts a mailing unless one is under way.
    void ClickedMain();
    /// A mailing was asked for and has not finished settling.
    bool under_way() const { return phase_ != Phase::Idle; }

    const engine::Operations& operations() const override;

protected:
    void update() override;

private:
    enum class Phase { Idle, Drawing, Settling };
    void set_busy_look(bool busy);

    Phase phase_ = Phase::Idle;
    int frames_left_ = 0;
};

}  // namespace reports
