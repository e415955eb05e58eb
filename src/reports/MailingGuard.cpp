#include "reports/MailingGuard.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "reports/ReportMailing.h"

namespace reports {

void MailingGuard::ClickedMain() {
    if (!mailer) {
        engine::current().report_programming_error(
            "MailingGuard: no mailer wired; the mail button does nothing");
        return;
    }
    if (under_way() || mailer->busy()) {
        engine::log().line("mail: a mailing is still running; this press is ignored");
        return;
    }
    set_busy_look(true);
    phase_ = Phase::Drawing;
}

void MailingGuard::update() {
    if (phase_ == Phase::Drawing) {
        // The panel was drawn at the end of the frame of the press; now the send may block.
        mailer->ClickedMain();
        phase_ = Phase::Settling;
        frames_left_ = kSettleFrames;
        return;
    }
    if (phase_ == Phase::Settling && --frames_left_ <= 0) {
        phase_ = Phase::Idle;
        set_busy_look(false);
    }
}

void MailingGuard::set_busy_look(bool busy) {
    if (mailButton) mailButton->interactable = !busy;
    if (busyPanel) busyPanel->set_active(busy);
}

const engine::Operations& MailingGuard::operations() const {
    static const auto table =
        engine::Operations::of<MailingGuard>("MailingGuard", {{"ClickedMain", &MailingGuard::ClickedMain}});
    return table;
}

}  // namespace reports
