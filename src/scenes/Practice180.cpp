/*
 * Builds a practice range where balls are thrown from a fixed spot towards a scoring zone, aimed
 * with two arrows. The arrow180 component is made first and holds the shared state: ball
 * templates, spawn point, arrows and buttons. The zone's scorer copies the spawn point and the
 * templates from it, so these must be set before add_zone runs. The score label is made by the UI
 * step and handed on to the zone, which fixes the order of those two as well.
 */
#include <string>

#include "games/throwing/Practice180Link.h"
#include "games/throwing/arrow180.h"
#include "games/throwing/objectDestroyer180.h"
#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/kit/Meshes.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec3;
using games::throwing::arrow180;

constexpr float kBallScale = 0.6f;
// Worked out: 300 / 5 = 60 m/s², and half of 60 times 0.3 squared is 2.7 m. A heavier ball would
// fall short of the zone.
constexpr float kBallMass = 5;  // the 300 N push then carries a ball about 3 m in 0.3 s
// With the size below, the zone runs from z = 2.2 to 4.2 and from the floor up to 1, so a straight
// throw of about 3 m from z = 0 ends inside it.
const Vec3 kZoneCentre{0, 0.5f, 3.2f};
const Vec3 kZoneSize{2.4f, 1, 2};

// The three colours share this builder and the tag "Object", so code that goes by the tag treats
// them alike.
engine::GameObject& build_ball(engine::Scene& scene, const char* name, Color color) {
    engine::GameObject& ball = scene.create(name);
    ball.tag = "Object";
    ball.transform().local_scale = {kBallScale, kBallScale, kBallScale};
    ball.add<render::MeshRenderer>(render::Primitive::Sphere, color);
    auto& body = ball.add<engine::Rigidbody>();
    body.mass = kBallMass;
    body.freeze_rotation = true;  // slides, so that a held ball does not roll on by its spin
    ball.add<engine::SphereCollider>();
    return ball;
}

// The templates live at namespace scope, so the pointers that the thrower and the scorer hold
// outlast any scene. The colour is looked up when a ball is made, not while the program's globals
// are being set up.
const engine::ObjectTemplate kBlueBall{"BlueBall", [](engine::Scene& s) -> engine::GameObject& {
                                           return build_ball(s, "BlueBall", ui::theme().blue);
                                       }};
const engine::ObjectTemplate kGreenBall{"GreenBall", [](engine::Scene& s) -> engine::GameObject& {
                                            return build_ball(s, "GreenBall", ui::theme().green);
                                        }};
const engine::ObjectTemplate kRedBall{"RedBall", [](engine::Scene& s) -> engine::GameObject& {
                                          return build_ball(s, "RedBall", ui::theme().red);
                                      }};

// Adds a box collider but no Rigidbody, unlike the balls.
void solid(engine::Scene& scene, std::string name, Color color, Vec3 at, Vec3 size) {
    kit::mesh(scene, std::move(name),
              {.primitive = render::Primitive::Box, .color = color, .at = at, .size = size})
        .add<engine::BoxCollider>();
}

// From 4.5 up and tilted 25 degrees down, the camera's centre line meets the floor near z = 4.7,
// just behind the zone, so the spawn point and the zone are both in view.
void add_field(engine::Scene& scene) {
    engine::GameObject& camera = scene.create("Main Camera", {0, 4.5f, -5});
    camera.tag = "MainCamera";
    camera.transform().local_euler = {25, 0, 0};
    auto& view = camera.add<render::Camera>();
    view.field_of_view = 55;
    view.background = {0.62f, 0.85f, 0.98f, 1};

    // Tiles rather than one plane: a huge triangle that crosses the near plane clips badly.
    for (int i = -3; i <= 3; ++i)
        for (int j = -2; j <= 4; ++j)
            kit::mesh(scene, "Grass",
                      {.primitive = render::Primitive::Plane,
                       .color = {0.50f, 0.78f, 0.42f, 1},
                       .at = {static_cast<float>(i) * 10, -0.2f, static_cast<float>(j) * 10},
                       .size = {10, 1, 10}})
                .get<render::MeshRenderer>()
                ->draw_order = -2;
    // Its top is at y = 0, the level the other heights here are counted from. It covers z from
    // -2.5 to 10.5, and the grass lies 0.2 lower, level with its underside.
    auto& floor = kit::mesh(scene, "Floor",
                            {.primitive = render::Primitive::Box,
                             .color = {0.93f, 0.86f, 0.70f, 1},
                             .at = {0, -0.1f, 4},
                             .size = {8, 0.2f, 13}});
    // Only the floor gets a collider; the grass tiles are just for show.
    floor.add<engine::BoxCollider>();
    // Between the grass at -2 and the things on the floor, so each layer is drawn over the one
    // beneath.
    floor.get<render::MeshRenderer>()->draw_order = -1;
    const Color wall{0.72f, 0.52f, 0.36f, 1};
    // The floor is 4 wide on each side, so a 0.2 thick wall centred at 4.1 has its inner face
    // right on the edge.
    solid(scene, "WallLeft", wall, {-4.1f, 0.3f, 4}, {0.2f, 0.6f, 13});
    solid(scene, "WallRight", wall, {4.1f, 0.3f, 4}, {0.2f, 0.6f, 13});
    // At 8.4 the end walls reach past the floor by the thickness of both side walls and so close
    // the corners.
    solid(scene, "WallBack", wall, {0, 0.3f, 10.6f}, {8.4f, 0.6f, 0.2f});
    solid(scene, "WallFront", wall, {0, 0.3f, -2.6f}, {8.4f, 0.6f, 0.2f});
}

// Takes the spawn point and the templates from the thrower, which must have them by now; later
// changes to the thrower's copies would not reach the scorer.
void add_zone(engine::Scene& scene, arrow180& thrower, ui::Text& score) {
    engine::GameObject& zone = scene.create("ScoringZone", kZoneCentre);
    auto& trigger = zone.add<engine::BoxCollider>();
    trigger.size = kZoneSize;
    // Balls slide into the zone instead of bouncing off an unseen box.
    trigger.is_trigger = true;
    auto& scorer = zone.add<games::throwing::objectDestroyer180>();
    scorer.spawnLocation = thrower.spawnLocation;
    scorer.objects = thrower.objects;
    scorer.countText = &score;
    // Sits on the zone's own object beside the scorer, which is given no pointer to it.
    zone.add<engine::Sound>("sounds/right.ogg");

    const Color mat{1.0f, 0.83f, 0.22f, 1};
    // The parent stands at y = 0.5, so -0.49 comes to 0.01 above the floor, and the 0.02 thick mat
    // rests on it.
    kit::mesh(scene, "ZoneMat",
              {.primitive = render::Primitive::Box,
               .color = mat,
               .at = {0, -0.49f, 0},
               .size = {kZoneSize.x, 0.02f, kZoneSize.z},
               .parent = &zone.transform()});
    // Lies exactly on top of the mat, from 0.02 to 0.04. It is decoration only: the trigger covers
    // the whole zone, not just this middle part.
    kit::mesh(scene, "ZoneMatInner",
              {.primitive = render::Primitive::Box,
               .color = {1.0f, 0.60f, 0.20f, 1},
               .at = {0, -0.47f, 0},
               .size = {kZoneSize.x * 0.55f, 0.02f, kZoneSize.z * 0.55f},
               .parent = &zone.transform()});
    // The zone's corners are at 1.2 and 1.0, so the posts stand 0.05 outside them. They have no
    // collider and cannot deflect a ball.
    for (float x : {-1.25f, 1.25f})
        for (float z : {-1.05f, 1.05f})
            kit::mesh(scene, "ZonePost",
                      {.primitive = render::Primitive::Cylinder,
                       .color = {1, 1, 1, 1},
                       .at = {x, -0.15f, z},
                       .size = {0.12f, 0.7f, 0.12f},
                       .parent = &zone.transform()});
}

// Each arrow is an empty pivot with its parts as children, so turning the pivot swings the whole
// arrow about its tail.
void add_arrows(engine::Scene& scene, arrow180& thrower) {
    const Color ink{0.16f, 0.20f, 0.36f, 1};
    engine::GameObject& down = scene.create("arrowdown", {0, 0.03f, 0});
    // Runs from z = 0.45 to 1.75, which leaves the waiting ball, 0.3 in radius, uncovered.
    kit::mesh(scene, "ArrowDownShaft",
              {.primitive = render::Primitive::Box,
               .color = ink,
               .at = {0, 0, 1.1f},
               .size = {0.16f, 0.03f, 1.3f},
               .parent = &down.transform()});
    // Turned flat, the prism's height of 0.5 becomes length along z. The head covers 1.7 to 2.2,
    // overlapping the shaft a little and ending where the zone begins.
    kit::mesh(scene, "ArrowDownHead",
              {.primitive = render::Primitive::Prism,
               .color = ink,
               .at = {0, 0, 1.95f},
               .size = {0.6f, 0.5f, 0.03f},
               .parent = &down.transform(),
               .euler = {90, 0, 0}});
    thrower.arrowdown = &down;
    // A child of the arrow, so it swings along and marks a point 4 units out in the direction the
    // arrow shows.
    thrower.target = &scene.create("target", {0, 0, 4}, &down.transform());

    // The upper arrow stands behind the zone like a metronome and swings with the lower one.
    const Vec3 base{0, 0, kZoneCentre.z + 1.6f};
    kit::mesh(scene, "ArrowUpBase",
              {.primitive = render::Primitive::Box,
               .color = {0.72f, 0.52f, 0.36f, 1},
               .at = base + Vec3{0, 0.2f, 0},
               .size = {0.9f, 0.4f, 0.5f}});
    // The pivot sits just above the 0.4 high base. The arrow stands upright in x and y, so its
    // head needs no turn, unlike the one on the floor.
    engine::GameObject& up = scene.create("arrowup", base + Vec3{0, 0.45f, 0});
    kit::mesh(scene, "ArrowUpPivot",
              {.primitive = render::Primitive::Sphere,
               .color = {1.0f, 0.83f, 0.22f, 1},
               .at = {},
               .size = {0.26f, 0.26f, 0.26f},
               .parent = &up.transform()});
    kit::mesh(scene, "ArrowUpShaft",
              {.primitive = render::Primitive::Box,
               .color = ink,
               .at = {0, 0.8f, 0},
               .size = {0.14f, 1.4f, 0.06f},
               .parent = &up.transform()});
    kit::mesh(scene, "ArrowUpHead",
              {.primitive = render::Primitive::Prism,
               .color = ink,
               .at = {0, 1.7f, 0},
               .size = {0.55f, 0.5f, 0.06f},
               .parent = &up.transform()});
    thrower.arrowup = &up;
}

// Hands the score label back through the pointer reference. Leaving is bound to the link object,
// while throwing and restarting are bound to the thrower.
void add_ui(engine::Scene& scene, arrow180& thrower, games::throwing::Practice180Link& link,
            ui::Text*& score) {
    const auto& t = ui::theme();
    engine::GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");
    ui::button(scene, canvas, "LeavePractice", ui::anchor_top_left({28, -22}, {380, 120}), "◀ Oyuna dön",
               t.purple)
        .on_click(link, "LeavePractice");
    auto& title = ui::panel(scene, canvas, "Title", ui::anchor_top({0, -22}, {560, 120}), t.panel, t.radius);
    title.drop_shadow = true;
    ui::text(scene, title.object(), "TitleText", ui::stretch(), "Alıştırma", 64, t.purple).bold = true;
    auto& board =
        ui::panel(scene, canvas, "Score", ui::anchor_top_right({-28, -22}, {380, 120}), t.panel, t.radius);
    board.drop_shadow = true;
    score = &ui::text(scene, board.object(), "countText", ui::stretch(), "Puan:0", 60, t.purple);
    score->bold = true;

    auto& hint = ui::panel(scene, canvas, "Hint", ui::anchor_bottom_left({28, 34}, {560, 150}),
                           {1, 1, 1, 0.85f}, t.radius);
    hint.drop_shadow = true;
    ui::text(scene, hint.object(), "HintText", ui::stretch({24, 10, 24, 10}),
             "Oklar sarı alanı gösterince fırlat!", 40)
        .wrap = true;
    ui::Button& restart = ui::button(scene, canvas, "RestartButtonClick",
                                     ui::anchor_bottom_right({-28, 34}, {420, 150}), "↻ Yeniden", t.green);
    restart.on_click(thrower, "RestartButtonClick");
    // Besides the click binding the thrower keeps the button itself, as it does the throw button
    // below.
    thrower.restartButton = &restart;
    ui::Button& throw_button = ui::button(scene, canvas, "ButtonOnClick",
                                          ui::anchor_bottom({0, 34}, {560, 170}), "Fırlat!", t.orange);
    throw_button.on_click(thrower, "ButtonOnClick");
    thrower.Throw = &throw_button;
}

}  // namespace

void build_Practice180(engine::Scene& scene) {
    auto& thrower = scene.create("Thrower").add<arrow180>();
    thrower.objects = {&kBlueBall, &kGreenBall, &kRedBall};
    // Half the ball's size plus 0.01 puts the centre at 0.31, so a new ball starts just clear of
    // the floor instead of sunk into it.
    engine::GameObject& spawn = scene.create("spawnLocation", {0, kBallScale / 2 + 0.01f, 0});
    thrower.spawnLocation = &spawn.transform();
    thrower.spawnLocationn = &spawn;
    auto& link = scene.create("Practice180Link").add<games::throwing::Practice180Link>();

    add_field(scene);
    add_arrows(scene, thrower);
    // Null until add_ui fills it. add_zone dereferences it, so those two calls must stay in this
    // order.
    ui::Text* score = nullptr;
    add_ui(scene, thrower, link, score);
    add_zone(scene, thrower, *score);
}

}  // namespace scenes
