#include "scenes/DataScreenRefresh.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/StoredRecords.h"
#include "reports/Manager.h"
#include "reports/RecordList.h"

namespace scenes {

void refresh_after_erasing(engine::Scene& scene, reports::Manager& manager, reports::RecordList& list,
                           ui::Text& count) {
    manager.on_records_changed = [&scene, &list, &count](const std::vector<std::int32_t>* stored) {
        // The records the store holds now: a withdrawn child's records leave the list and its
        // pager at once, as they leave the count. A large store's are read beside the game.
        list.record_numbers =
            stored ? *stored
                   : records::stored_records(engine::prefs(), engine::prefs().get_int(records::key::Session));
        const int records = static_cast<int>(list.record_numbers.size());
        count.text = std::to_string(records) + " kayıt";
        list.set_record_count(records);
        if (engine::GameObject* none = scene.find("NoRecords")) none->set_active(records == 0);
    };
}

}  // namespace scenes
