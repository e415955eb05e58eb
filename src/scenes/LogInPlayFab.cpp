/*
 * Builds a screen which tells the user that sign-in is not in use and offers a way back. Its three
 * buttons go to two behaviours: the return to BackToEntry, defined here, and the restart and
 * deletion to LogInManager. Both are created before the card, since the buttons bind to them by
 * operation name.
 */
#include "entry/LogInManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

/// The sign-in screen's way back to the entry screen.
class BackToEntry : public engine::Component {
public:
    // Asks the running engine for the scene by name, so the string must match the name under which
    // that scene is known.
    void GoToEntry() { engine::current().load_scene("Entry"); }

    // GoToEntry can be bound by name because it is listed here; the static table is built once, on
    // the first call.
    const engine::Operations& operations() const override {
        static const auto table =
            engine::Operations::of<BackToEntry>("BackToEntry", {{"GoToEntry", &BackToEntry::GoToEntry}});
        return table;
    }
};

}  // namespace

void build_LogInPlayFab(engine::Scene& scene) {
    const ui::Theme& t = ui::theme();
    auto& manager = scene.create("LogInManager").add<entry::LogInManager>();
    auto& back = scene.create("BackToEntry").add<BackToEntry>();
    engine::GameObject& canvas = kit::screen_canvas(scene);
    kit::title_band(scene, canvas, "Çevrim içi giriş", t.purple);

    ui::Image& card =
        ui::panel(scene, canvas, "SignInCard", ui::anchor_center({0, -60}, {1200, 700}), t.panel, t.radius);
    card.drop_shadow = true;
    kit::card_heading(scene, card, "Giriş bu sürümde kullanılmıyor");
    kit::card_text(scene, card,
                   "Kayıtlar yalnızca bu cihazda tutulur. Oyuna giriş ekranından devam edebilirsiniz.", -150,
                   120);
    ui::button(scene, card.object(), "GoToEntry", ui::anchor_center({0, -60}, {640, 150}),
               "Giriş ekranına dön", t.green)
        .on_click(back, "GoToEntry");
    // Two buttons 480 wide at -270 and 270 leave a gap of 60 between them.
    ui::button(scene, card.object(), "RestartScene", ui::anchor_bottom({-270, 50}, {480, 120}),
               "Yeniden başlat", t.blue)
        .on_click(manager, "RestartScene");
    ui::button(scene, card.object(), "DeletePrefs", ui::anchor_bottom({270, 50}, {480, 120}),
               "Giriş bilgisini sil", t.orange)
        .on_click(manager, "DeletePrefs");
}

}  // namespace scenes
