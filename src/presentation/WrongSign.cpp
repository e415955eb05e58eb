/*
 * Puts a hidden badge on an answer and shows it for a limited time on each request. add_wrong_sign
 * builds the badge and hands it to the component; Show and Hide then only switch that object on
 * and off.
 */
#include "presentation/WrongSign.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace presentation {

const engine::Operations& WrongSign::operations() const {
    static const auto table = engine::Operations::of<WrongSign>(
        "WrongSign", {{"Show", &WrongSign::Show}, {"Hide", &WrongSign::Hide}});
    return table;
}

void WrongSign::Show() {
    if (badge) badge->set_active(true);
    // Drops a hide still pending from an earlier touch. Without this, a touch 1.0 s after the
    // first would lose its badge 0.2 s later.
    cancel_invoke("Hide");
    invoke("Hide", kSeconds);
}

void WrongSign::Hide() {
    if (badge) badge->set_active(false);
}

WrongSign& add_wrong_sign(engine::Scene& scene, engine::GameObject& answer, float size) {
    const ui::Theme& t = ui::theme();
    // With size 150 the corner radius is 75, which makes the square panel a circle.
    ui::Image& disc = ui::panel(scene, answer, "WrongBadge",
                                {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-size * 0.45f, -size * 0.45f}, {size, size}},
                                t.red, size / 2);
    disc.raycast_target = false;
    disc.drop_shadow = true;
    ui::Text& cross =
        ui::text(scene, disc.object(), "WrongCross", ui::stretch(), "✗", size * 0.7f, t.on_colour);
    cross.bold = true;
    disc.object().set_active(false);
    auto& sign = answer.add<WrongSign>();
    sign.badge = &disc.object();
    return sign;
}

}  // namespace presentation
