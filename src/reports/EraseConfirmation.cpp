#include "reports/EraseConfirmation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "reports/JobRunner.h"
#include "reports/Manager.h"
#include "research/FilesLeft.h"

namespace reports {

namespace {

std::string outcome_text(const EraseOutcome& outcome) {
    if (outcome.complete())
        return "Tüm kayıtlar silindi; cihazda çocuklara ait veri kalmadı.";
    if (!outcome.store_erased) return "Kayıtlar silinemedi, veriler hâlâ cihazda. Lütfen yeniden deneyin.";
    // The erasure stays a job: it is finished once the file can be cleaned (a link removed).
    return "Kayıtlar silindi, ama şu dosyalar silinemedi: " + research::files_left_text(outcome.files_left) +
           ". Sorun giderilince ekran yeniden açıldığında tamamlanır.";
}

}  // namespace

void EraseConfirmation::OpenErasePanel() {
    if (erasePanel) erasePanel->set_active(true);
}

void EraseConfirmation::CloseErasePanel() {
    if (erasePanel) erasePanel->set_active(false);
}

void EraseConfirmation::Erased() {
    CloseErasePanel();
    if (!manager) {
        engine::current().report_programming_error("EraseConfirmation: `manager` is not wired");
        return;
    }
    // Refused while another job ran: the status line says so already.
    if (!manager->erase_started()) return;
    // The erase may go on beside the game: its outcome is said when it ends.
    manager->when_erased([this] { show_outcome(); });
}

void EraseConfirmation::show_outcome() {
    if (!manager->last_erase()) {
        engine::current().report_programming_error(
            "EraseConfirmation: its Manager's ResAllPrefs did not run before Erased");
        return;
    }
    if (statusText) statusText->text = outcome_text(*manager->last_erase());
    manager->records_changed(manager->jobs ? manager->jobs->records_after() : nullptr);
}

const engine::Operations& EraseConfirmation::operations() const {
    static const auto table = engine::Operations::of<EraseConfirmation>(
        "EraseConfirmation", {{"OpenErasePanel", &EraseConfirmation::OpenErasePanel},
                              {"CloseErasePanel", &EraseConfirmation::CloseErasePanel},
                              {"Erased", &EraseConfirmation::Erased}});
    return table;
}

}  // namespace reports
