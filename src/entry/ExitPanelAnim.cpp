#include "entry/ExitPanelAnim.h"

#include "platform/tween/Tweens.h"

namespace entry {

void ExitPanelAnim::on_enable() { tween::punch_scale(object(), {1.02f, 1.02f, 1}, 0.5f); }

}  // namespace entry
