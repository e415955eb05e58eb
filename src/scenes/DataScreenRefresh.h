#pragma once

namespace engine {
class Scene;
}
namespace reports {
class Manager;
class RecordList;
}  // namespace reports
namespace ui {
class Text;
}

namespace scenes {

/// After a withdrawal or an erase the data screen's count, list and pager hold the records
/// the store holds now, and an emptied store empties the list ("NoRecords" shows).
void refresh_after_erasing(engine::Scene& scene, reports::Manager& manager, reports::RecordList& list,
                           ui::Text& count);

}  // namespace scenes
