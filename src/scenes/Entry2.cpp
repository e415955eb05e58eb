/*
 * Builds the same row of four games as build_Entry1, but gives it a LevelChangerByPass and leaves
 * out the new-player, supervisor and praise parts. The behaviours come first, since the widgets
 * take them by reference.
 */
#include "entry/CardPlaySet.h"
#include "entry/DortOyunuSifirla.h"
#include "entry/LevelChangerByPass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SceneChangers.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

void build_Entry2(engine::Scene& scene) {
    auto& reset = scene.create("DortOyunuSifirla").add<entry::DortOyunuSifirla>();
    // A newly registered child begins here: its first Cards game plays the first set,
    // whatever the children before it played.
    scene.create("CardPlaySet").add<entry::CardPlaySet>();
    entry::LevelChangerByPass& changer = add_level_changer_by_pass(scene, kit::fade_overlay(scene));

    engine::GameObject& canvas = kit::screen_canvas(scene);
    kit::title_band(scene, canvas, "Haydi başlayalım!", ui::theme().green);
    kit::greeting(scene, canvas);
    kit::game_row(scene, canvas,
                  {{"MatchClick", kit::Game::Shapes},
                   {"arrowClick", kit::Game::Cards},
                   {"Click360", kit::Game::Throwing},
                   {"ClickEmotions", kit::Game::Emotions}},
                  changer);
    kit::exit_button(scene, canvas, reset);
    // The confirmation needs the reset object for its answers, and the reset object needs the
    // confirmation's address, so this pointer can be set only once both exist.
    reset.Eexit = &kit::exit_confirmation(scene, canvas, reset);
}

}  // namespace scenes
