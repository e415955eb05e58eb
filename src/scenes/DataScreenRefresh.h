#pragma once

namespace engine {
class Scene;
}
namespace reports {
class Manager;
class RecordList;
class WithdrawConfirmation;
}  // namespace reports
namespace ui {
class Text;
}

namespace scenes {

/// After a withdrawal or an erase the data screen's count says how many records still
/// hold a child's data, and an emptied store empties the list ("NoRecords" shows).
void refresh_after_erasing(engine::Scene& scene, reports::Manager& manager, reports::RecordList& list,
                           const reports::WithdrawConfirmation& withdraw, ui::Text& count);

}  // namespace scenes
