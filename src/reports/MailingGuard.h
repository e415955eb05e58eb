#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
class Text;
}  // namespace ui

namespace reports {

class JobRunner;
class ReportMailing;

/// Stands between the mail button and the mailer. A press shows the mail panel at once
/// ("being sent") and makes the button not interactable; the mailer sends off the main
/// thread, so the screen keeps drawing. When the mailing ends the panel shows its outcome
/// in Turkish and a close button; touches meanwhile land on the panel and are dropped.
class MailingGuard : public engine::Component {
public:
    ReportMailing* mailer = nullptr;
    ui::Button* mailButton = nullptr;
    engine::GameObject* busyPanel = nullptr;  ///< full-screen, swallows touches
    ui::Text* messageText = nullptr;          ///< the panel's text: sending, then the outcome
    ui::Button* closeButton = nullptr;        ///< shown with the outcome
    JobRunner* jobs = nullptr;                ///< optional: no mailing starts while one of its jobs runs

    /// For the mail button: starts a mailing unless one is under way.
    void ClickedMain();
    /// For the panel's close button: hides the outcome and frees the mail button.
    void CloseMailPanel();
    /// A mailing was asked for and its panel is still up.
    bool under_way() const { return phase_ != Phase::Idle; }
    /// The mailing ended and its outcome is on the panel.
    bool showing_outcome() const { return phase_ == Phase::Outcome; }

    const engine::Operations& operations() const override;

protected:
    void update() override;

private:
    enum class Phase { Idle, Sending, Outcome };
    void show_outcome();
    void set_panel(bool shown);

    Phase phase_ = Phase::Idle;
};

}  // namespace reports
