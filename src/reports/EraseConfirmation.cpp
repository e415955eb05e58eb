#include "reports/EraseConfirmation.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace reports {

void EraseConfirmation::OpenErasePanel() {
    if (erasePanel) erasePanel->set_active(true);
}

void EraseConfirmation::CloseErasePanel() {
    if (erasePanel) erasePanel->set_active(false);
}

void EraseConfirmation::Erased() {
    CloseErasePanel();
    if (statusText) statusText->text = "Tüm kayıtlar silindi. Liste, ekran yeniden açıldığında boş görünür.";
}

const engine::Operations& EraseConfirmation::operations() const {
    static const auto table = engine::Operations::of<EraseConfirmation>(
        "EraseConfirmation", {{"OpenErasePanel", &EraseConfirmation::OpenErasePanel},
                              {"CloseErasePanel", &EraseConfirmation::CloseErasePanel},
                              {"Erased", &EraseConfirmation::Erased}});
    return table;
}

}  // namespace reports
