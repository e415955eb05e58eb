#include "scenes/DataScreenRefresh.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"
#include "reports/Manager.h"
#include "reports/RecordList.h"
#include "reports/WithdrawConfirmation.h"

namespace scenes {

void refresh_after_erasing(engine::Scene& scene, reports::Manager& manager, reports::RecordList& list,
                           const reports::WithdrawConfirmation& withdraw, ui::Text& count) {
    manager.on_records_changed = [&scene, &manager, &list, &withdraw, &count] {
        const int records = std::max(manager.a, 0);
        count.text = std::to_string(std::max(records - withdraw.withdrawn_count(), 0)) + " kayıt";
        if (records == 0) list.set_record_count(0);
        if (engine::GameObject* none = scene.find("NoRecords")) none->set_active(records == 0);
    };
}

}  // namespace scenes
