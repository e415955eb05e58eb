/*
 * Toggles a panel with one button and closes it with another. Both handlers keep `clicked` in step
 * with the panel.
 */
#include "entry/Info.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace entry {

const engine::Operations& Info::operations() const {
    static const auto table =
        engine::Operations::of<Info>("Info", {{"OnClick", &Info::OnClick}, {"Close", &Info::Close}});
    return table;
}

void Info::start() {
    if (!panel || !button || !close) {
        engine::current().report_programming_error(
            "Info: the scene did not wire `panel`, `button` and `close`");
        return;
    }
    // The operation names must match those in the table above.
    button->on_click(*this, "OnClick");
    close->on_click(*this, "Close");
}

void Info::OnClick() {
    clicked = !clicked;
    if (panel) panel->set_active(clicked);
}

void Info::Close() {
    if (panel) panel->set_active(false);
    // Without this reset, the next press of `button` would turn true into false and leave the
    // panel closed.
    clicked = false;
}

}  // namespace entry
