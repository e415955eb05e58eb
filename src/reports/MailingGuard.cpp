/*
 * Takes the mail panel from idle through sending to the outcome and back, with phase_ deciding
 * which step may come next. A press starts the mailer, update polls it until it is no longer busy,
 * and closing the panel allows the next press.
 */
#include "reports/MailingGuard.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "reports/JobRunner.h"
#include "reports/ReportMailing.h"

namespace reports {

void MailingGuard::ClickedMain() {
    if (!mailer) {
        engine::current().report_programming_error(
            "MailingGuard: no mailer wired; the mail button does nothing");
        return;
    }
    if (jobs && !jobs->allows("a report mailing")) return;
    // The phase also refuses a press while an old outcome is still on the panel, when the mailer
    // itself is no longer busy.
    if (under_way() || mailer->busy()) {
        engine::log().line("mail: a mailing is still running; this press is ignored");
        return;
    }
    set_panel(true);
    phase_ = Phase::Sending;
    mailer->ClickedMain();
    if (messageText) messageText->text = mailer->outcome_text();
    if (!mailer->busy()) show_outcome();  // it could not even start: say why at once
}

void MailingGuard::update() {
    // The phase is tested first because mailer may be null: Sending is reached only after
    // ClickedMain found one.
    if (phase_ == Phase::Sending && !mailer->busy()) show_outcome();
}

void MailingGuard::show_outcome() {
    phase_ = Phase::Outcome;
    if (messageText) messageText->text = mailer->outcome_text();
    if (closeButton) closeButton->object().set_active(true);
}

void MailingGuard::CloseMailPanel() {
    // A close while sending is ignored; it would free the mail button too early.
    if (phase_ != Phase::Outcome) return;
    phase_ = Phase::Idle;
    set_panel(false);
}

void MailingGuard::set_panel(bool shown) {
    if (mailButton) mailButton->interactable = !shown;
    if (busyPanel) busyPanel->set_active(shown);
    if (closeButton) closeButton->object().set_active(false);
}

const engine::Operations& MailingGuard::operations() const {
    static const auto table = engine::Operations::of<MailingGuard>(
        "MailingGuard",
        {{"ClickedMain", &MailingGuard::ClickedMain}, {"CloseMailPanel", &MailingGuard::CloseMailPanel}});
    return table;
}

}  // namespace reports
