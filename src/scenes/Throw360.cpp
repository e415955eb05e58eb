/*
 * Builds the throwing game's scene: three spinners of three coloured boards around a camera
 * holder, the balls to throw, the scenery and the screen controls. The throw360 component is the
 * centre of it: the view, the texts, the buttons and the end screen are all handed to it as
 * pointers, and every board points back to it. Order matters in build_Throw360, because a board
 * takes the spawn point and the ball templates from the game at the moment it is built. The boards
 * are then kept in a list, so that the cross for wrong hits can be given to them once the canvas
 * exists.
 */
#include <cmath>
#include <string>
#include <vector>

#include "games/throwing/BlueDestroyer.h"
#include "games/throwing/CamMod360.h"
#include "games/throwing/GreenDestroyer.h"
#include "games/throwing/Practice180Link.h"
#include "games/throwing/RedDestroyer.h"
#include "games/throwing/TagChanger_Blue.h"
#include "games/throwing/TagChanger_Green.h"
#include "games/throwing/TagChanger_Red.h"
#include "games/throwing/ThrowBurst.h"
#include "games/throwing/throw360.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/OverWorldPoint.h"
#include "presentation/SpokenHint.h"
#include "presentation/WrongSign.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/Manager360.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/Meshes.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec3;
using games::throwing::TargetHit;
using games::throwing::throw360;

// The child stands at the centre; everything the view needs turns with the camera holder.
// Throws start on the holder's vertical axis, so a turn never moves the waiting throwable.
constexpr float kHubHeight = 3.6f;  // of the spinner and the throw line
// Measured from the holder's axis. It is also the distance at which a board's size is taken as 1;
// farther layers are enlarged from it.
constexpr float kFrontFace = 7.5f;  // distance of the nearest board's face
constexpr float kAimDistance = 15;  // of the aim circle, behind the boards
// A throw flies straight from the axis to the aim circle, so at distance d it is d / 5 from the
// hub's line: 3 * 7.5 / 15 = 1.5 at the nearest face. That has to stay between kBandInner and
// kBandOuter.
constexpr float kAimRadius = 3.0f;  // so throws cross the boards' faces 1.5 from the hub
constexpr float kBandInner = 0.7f;  // board band, from the hub, at the nearest face
constexpr float kBandOuter = 1.6f;
constexpr float kBoardDepth = 0.6f;  // thicker than a throw's travel in one physics step
// Must exceed kBoardDepth, or the layers would run into each other. As it stands they fill 0 to
// 0.6, 1.2 to 1.8 and 2.4 to 3.0 behind the spinner's front.
constexpr float kLayerGap = 1.2f;    // board faces of one spinner lie this far apart
constexpr float kBallScale = 0.3f;

const Color kBlue{0.16f, 0.45f, 0.95f, 1};
const Color kGreen{0.20f, 0.72f, 0.28f, 1};
const Color kRed{0.92f, 0.22f, 0.22f, 1};

enum class Colour { Blue, Green, Red };

// Whatever is neither blue nor green counts as red, here as well as in colour_mark, add_hit and
// praise_of. A fourth colour would need its own case in all four.
Color color_of(Colour c) {
    return c == Colour::Blue ? kBlue : c == Colour::Green ? kGreen : kRed;
}

/// Each colour also has its own shape, for children who tell the colours apart poorly:
/// blue dots, green triangles, red squares, on the boards and on the balls alike.
engine::GameObject& colour_mark(engine::Scene& scene, Colour colour, Vec3 at, float size,
                                engine::Transform& parent, float turn = 0) {
    // The cylinder is flat along its y axis and is tipped by 90 degrees to face the child; the
    // prism and the box are already thin along z. `turn` is left out for the dot, which looks the
    // same at any angle.
    const Color white{1, 1, 1, 1};
    engine::GameObject& mark = colour == Colour::Blue ? kit::mesh(scene, "DotMark",
                                                                  {.primitive = render::Primitive::Cylinder,
                                                                   .color = white,
                                                                   .at = at,
                                                                   .size = {size, 0.02f, size},
                                                                   .parent = &parent,
                                                                   .euler = {90, 0, 0}})
                               : colour == Colour::Green
                                   ? kit::mesh(scene, "TriangleMark",
                                               {.primitive = render::Primitive::Prism,
                                                .color = white,
                                                .at = at,
                                                .size = {size * 1.1f, size, 0.02f},
                                                .parent = &parent,
                                                .euler = {0, 0, turn}})
                                   : kit::mesh(scene, "SquareMark",
                                               {.primitive = render::Primitive::Box,
                                                .color = white,
                                                .at = at,
                                                .size = {size * 0.85f, size * 0.85f, 0.02f},
                                                .parent = &parent,
                                                .euler = {0, 0, turn}});
    // Unlit, so the white stays equally bright on each spinner, whichever way it faces.
    mark.get<render::MeshRenderer>()->lit = false;
    return mark;
}

// Builds what the three balls have in common; `ColourTag` is the component that sets one colour's
// ball apart from another's. The ring and the mark are children of the ball, so their places and
// sizes are multiplied by kBallScale: the 1.25 wide ring measures 0.375 in the scene.
template <class ColourTag>
engine::GameObject& build_throwable(engine::Scene& scene, const char* name, Colour colour) {
    engine::GameObject& ball = scene.create(name);
    // The throw button's sound looks for this tag to learn whether a ball is waiting, so the two
    // strings must agree.
    ball.tag = "Object";
    ball.transform().local_scale = {kBallScale, kBallScale, kBallScale};
    ball.add<render::MeshRenderer>(render::Primitive::Sphere, color_of(colour));
    // A white ring behind the ball keeps it apart from a board of its own colour, and its
    // mark faces the child.
    kit::mesh(scene, "Ring",
              {.primitive = render::Primitive::Cylinder,
               .color = {1, 1, 1, 1},
               .at = {0, 0, 0.6f},
               .size = {1.25f, 0.02f, 1.25f},
               .parent = &ball.transform(),
               .euler = {90, 0, 0}})
        .get<render::MeshRenderer>()
        ->lit = false;
    // Negative z is the side towards the camera, which stands behind the throw line; the ring
    // above lies on the far side.
    colour_mark(scene, colour, {0, 0, -0.56f}, 0.42f, ball.transform());
    auto& body = ball.add<engine::Rigidbody>();
    body.is_kinematic = true;  // moved by the throw's tween, and still told of its strikes
    body.use_gravity = false;
    ball.add<engine::SphereCollider>();
    ball.add<ColourTag>();
    return ball;
}

// The templates live as long as the program, so the pointers to them in the game and in the boards
// stay valid after the scene is built. A ball comes into being only when the lambda is called.
const engine::ObjectTemplate kBlueBall{"BlueBall", [](engine::Scene& s) -> engine::GameObject& {
                                           return build_throwable<games::throwing::TagChanger_Blue>(
                                               s, "BlueBall", Colour::Blue);
                                       }};
const engine::ObjectTemplate kGreenBall{"GreenBall", [](engine::Scene& s) -> engine::GameObject& {
                                            return build_throwable<games::throwing::TagChanger_Green>(
                                                s, "GreenBall", Colour::Green);
                                        }};
const engine::ObjectTemplate kRedBall{"RedBall", [](engine::Scene& s) -> engine::GameObject& {
                                          return build_throwable<games::throwing::TagChanger_Red>(
                                              s, "RedBall", Colour::Red);
                                      }};
// Each board is given all three bursts, whatever its own colour.
const engine::ObjectTemplate kBoomBlue{"boomBlue", [](engine::Scene& s) -> engine::GameObject& {
                                           return games::throwing::ThrowBurst::build(s, "boomBlue", kBlue);
                                       }};
const engine::ObjectTemplate kBoomGreen{"boomGreen", [](engine::Scene& s) -> engine::GameObject& {
                                            return games::throwing::ThrowBurst::build(s, "boomGreen", kGreen);
                                        }};
const engine::ObjectTemplate kBoomRed{"boomRed", [](engine::Scene& s) -> engine::GameObject& {
                                          return games::throwing::ThrowBurst::build(s, "boomRed", kRed);
                                      }};

/// One board of a spinner: its colour, the angle of its middle (0 up, clockwise on screen)
/// and its layer (0 nearest). A nearer board covers the corners it shares with a farther
/// one, so a throw at a corner strikes only the nearer.
struct Board {
    // Decides the paint, the marks, the hit component and the praise together, so a board can't
    // show one colour and answer to another.
    Colour colour;
    float angle;
    int layer;
};

/// The three spinners stand a third of a circle apart; each shows the colours in another order.
struct Spinner {
    // Degrees about the vertical axis; 0 lies straight ahead of the unturned camera holder.
    float yaw;
    Board boards[3];
};
// Within a spinner each colour and each layer occurs once, and the angles are 120 degrees apart.
// The ring closes only if that holds, and add_spinners relies on there being three boards to
// number the spinners.
constexpr Spinner kSpinners[] = {
    {0, {{Colour::Blue, 0, 0}, {Colour::Green, 120, 1}, {Colour::Red, 240, 2}}},
    {120, {{Colour::Red, 60, 1}, {Colour::Blue, 180, 0}, {Colour::Green, 300, 2}}},
    {240, {{Colour::Green, 0, 2}, {Colour::Red, 120, 0}, {Colour::Blue, 240, 1}}},
};

// Returns the common base, so add_board can fill in the shared fields without knowing which of the
// three components it got.
TargetHit& add_hit(engine::GameObject& board, Colour colour) {
    if (colour == Colour::Blue) return board.add<games::throwing::BlueDestroyer>();
    if (colour == Colour::Green) return board.add<games::throwing::GreenDestroyer>();
    return board.add<games::throwing::RedDestroyer>();
}

/// The praise of a right hit, in the chosen guide's voice.
std::string praise_of(Colour colour) {
    // Read while the boards are built: each board's sound keeps the voice chosen at that time.
    // Green gives "voices/boy_praise_harika.ogg" for the boy and "voices/praise_harika.ogg"
    // otherwise.
    const bool boy = records::chosen_guide(engine::prefs()) == records::Guide::Boy;
    const char* word = colour == Colour::Blue ? "aferin" : colour == Colour::Green ? "harika" : "cok_guzel";
    return std::string("voices/") + (boy ? "boy_" : "") + "praise_" + word + ".ogg";
}

// Builds one board with its collider, hit component, marks and rim. `index` only goes into the
// object names. The game's spawnLocation and objects must be set before the call, since they are
// handed on here.
TargetHit& add_board(engine::Scene& scene, engine::GameObject& spinner, const Board& board, int index,
                     throw360& game) {
    // Seen from the throw line every layer looks the same size, so the three boards close
    // the ring whatever their depth.
    const float face = kFrontFace + kLayerGap * static_cast<float>(board.layer);
    // Size grows in step with distance. Layer 2 has its face at 7.5 + 2 * 1.2 = 9.9, so it grows
    // by 1.32 and its band runs from 0.924 to 2.112, where a throw crosses at 1.98.
    const float grow = face / kFrontFace;
    const float inner = kBandInner * grow, outer = kBandOuter * grow;
    const float middle = (inner + outer) / 2;
    // The outer edges of three boards form an equilateral triangle around the hub. With its sides
    // `outer` away from the middle, each side is 2 * sqrt(3) * outer long: about 5.54 for the
    // nearest layer.
    const float length = 2 * std::sqrt(3.0f) * outer;  // reaches the corners of the outer edge
    const float a = -board.angle * engine::kDegToRad;  // clockwise on screen is negative about z
    // Relative to the spinner, whose origin lies on the nearest face. The green board at 120
    // degrees in layer 1 has a middle of 1.334 and so sits at about (1.155, -0.667, 1.5), to the
    // lower right. Half the depth is added because a box is placed by its centre.
    const Vec3 at{-std::sin(a) * middle, std::cos(a) * middle, face - kFrontFace + kBoardDepth / 2};
    const std::string name = "Target" + std::to_string(index);
    engine::GameObject& object = kit::mesh(scene, name,
                                           {.primitive = render::Primitive::Box,
                                            .color = color_of(board.colour),
                                            .at = at,
                                            .size = {length, outer - inner, kBoardDepth},
                                            .parent = &spinner.transform(),
                                            .euler = {0, 0, -board.angle}});
    object.add<engine::BoxCollider>();
    // The component is picked by the same colour as the paint; the lines below give it what all
    // three kinds share. Its wrongSign and wrongPlace follow later, in add_wrong_sign.
    TargetHit& hit = add_hit(object, board.colour);
    hit.t360 = &game;
    hit.spawnLocation = game.spawnLocation;
    hit.objects = game.objects;
    hit.boomBlue = &kBoomBlue;
    hit.boomGreen = &kBoomGreen;
    hit.boomRed = &kBoomRed;
    hit.nice = &object.add<engine::Sound>(praise_of(board.colour));
    // Three marks of the board's colour shape along its face.
    const Vec3 along{std::cos(a), std::sin(a), 0};
    // The marks hang on the spinner, since a child of the board would be stretched by the board's
    // long, thin scale. The extra 0.02 keeps a mark, itself 0.02 thick, clear of the face so the
    // two surfaces don't flicker through each other.
    const Vec3 front{at.x, at.y, at.z - kBoardDepth / 2 - 0.02f};
    for (int i = -1; i <= 1; ++i)
        colour_mark(scene, board.colour, front + along * (static_cast<float>(i) * middle * 0.9f),
                    (outer - inner) * 0.55f, spinner.transform(), -board.angle);
    // A white stripe along the board's inner edge makes the three parts read as one ring.
    kit::mesh(scene, name + "Rim",
              {.primitive = render::Primitive::Box,
               .color = {1, 1, 1, 1},
               .at = {0, -0.5f + 0.06f, -0.52f},
               .size = {0.92f, 0.1f, 0.05f},
               .parent = &object.transform()});
    return hit;
}

// Returns the hit components in the order of Target0 to Target8, for add_wrong_sign to complete.
std::vector<TargetHit*> add_spinners(engine::Scene& scene, throw360& game) {
    std::vector<TargetHit*> hits;
    int index = 0;
    for (const Spinner& spinner : kSpinners) {
        const float yaw = spinner.yaw * engine::kDegToRad;
        // Yaw 0 is +z and 90 would be +x. The spinner at 120 degrees therefore stands at about
        // (6.50, 3.6, -3.75).
        const Vec3 hub{std::sin(yaw) * kFrontFace, kHubHeight, std::cos(yaw) * kFrontFace};
        // `index` runs on across the spinners and is 0, 3 and 6 here, which gives the names
        // Spinner0 to Spinner2.
        engine::GameObject& root = scene.create("Spinner" + std::to_string(index / 3), hub);
        // Turned by the angle it stands at, so its local +z points away from the centre and the
        // board faces look back at the child.
        root.transform().local_euler = {0, spinner.yaw, 0};
        for (const Board& board : spinner.boards) hits.push_back(&add_board(scene, root, board, index++, game));
        kit::mesh(scene, "Hub",
                  {.primitive = render::Primitive::Cylinder,
                   .color = {1.0f, 0.83f, 0.22f, 1},
                   .at = {0, 0, -0.08f},
                   .size = {0.55f, 0.05f, 0.55f},
                   .parent = &root.transform(),
                   .euler = {90, 0, 0}});
        // Stands behind the farthest board, whose back is at 2 * 1.2 + 0.6 = 3.0, so it can't stop
        // a throw's view of the boards. It is as long as the hub is high and centred halfway, so
        // it reaches down to the ground at y = 0.
        kit::mesh(scene, "Post",
                  {.primitive = render::Primitive::Cylinder,
                   .color = {0.55f, 0.38f, 0.24f, 1},
                   .at = {0, -kHubHeight / 2, 2 * kLayerGap + kBoardDepth + 0.2f},
                   .size = {0.35f, kHubHeight, 0.35f},
                   .parent = &root.transform()});
    }
    return hits;
}

void add_scenery(engine::Scene& scene) {
    // Tiles rather than one plane: a huge triangle that crosses the near plane clips badly.
    constexpr int kTiles = 8;
    // Eight tiles of this side have their centres from -42 to 42, spread evenly around the child
    // on both axes.
    constexpr float kTile = 12;
    for (int i = 0; i < kTiles; ++i)
        for (int j = 0; j < kTiles; ++j) {
            const Vec3 at{(static_cast<float>(i) - (kTiles - 1) / 2.0f) * kTile, 0,
                          (static_cast<float>(j) - (kTiles - 1) / 2.0f) * kTile};
            // The negative draw order puts the ground beneath the rest of the scene.
            kit::mesh(scene, "Ground",
                      {.primitive = render::Primitive::Plane,
                       .color = {0.50f, 0.78f, 0.42f, 1},
                       .at = at,
                       .size = {kTile, 1, kTile}})
                .get<render::MeshRenderer>()
                ->draw_order = -1;
        }
    // Trees between the spinners, so a turn shows the ground moving too.
    for (int i = 0; i < 6; ++i) {
        // The trees stand at 60, 180 and 300 degrees, halfway between spinners at 0, 120 and 240.
        // The second three are shifted by 0.25 radians, about 14 degrees, so that the nearer trees
        // don't hide them.
        const float yaw =
            (60.0f + 120.0f * static_cast<float>(i % 3)) * engine::kDegToRad + (i < 3 ? 0 : 0.25f);
        const float r = i < 3 ? 17.0f : 24.0f;
        const Vec3 at{std::sin(yaw) * r, 0, std::cos(yaw) * r};
        kit::mesh(scene, "TreeTrunk",
                  {.primitive = render::Primitive::Cylinder,
                   .color = {0.52f, 0.35f, 0.22f, 1},
                   .at = at + Vec3{0, 1.2f, 0},
                   .size = {0.5f, 2.4f, 0.5f}});
        kit::mesh(scene, "TreeTop",
                  {.primitive = render::Primitive::Sphere,
                   .color = {0.24f, 0.60f, 0.30f, 1},
                   .at = at + Vec3{0, 3.4f, 0},
                   .size = {2.6f, 2.8f, 2.6f}});
    }
}

/// The camera holder with the camera, the spawn point, the spinning arrow and the aim point.
void add_view(engine::Scene& scene, throw360& game) {
    engine::GameObject& holder = scene.create("CamHolder");
    game.CamHolder = &holder;

    // Two units behind the holder's axis and slightly above the throw line, so the waiting ball is
    // in view in front of it. As a child of the holder it swings around that axis with every turn.
    engine::GameObject& camera =
        scene.create("Main Camera", {0, kHubHeight + 0.25f, -2}, &holder.transform());
    camera.tag = "MainCamera";
    camera.transform().local_euler = {1.5f, 0, 0};
    auto& view = camera.add<render::Camera>();
    view.field_of_view = 60;  // narrow screens get 72 from CamMod360
    view.background = {0.62f, 0.85f, 0.98f, 1};
    camera.add<games::throwing::CamMod360>();

    engine::GameObject& spawn = scene.create("spawnLocation", {0, kHubHeight, 0}, &holder.transform());
    game.spawnLocation = &spawn.transform();
    game.spawnLocationn = &spawn;

    // Placed 0.12 in front of the nearest face, with its origin on the hub's line. The parts are
    // set off upwards from there, so turning this object swings the arrow around the hub like a
    // clock hand.
    engine::GameObject& arrow =
        scene.create("turningArrow", {0, kHubHeight, kFrontFace - 0.12f}, &holder.transform());
    game.turningArrow = &arrow;
    const Color ink{0.16f, 0.20f, 0.36f, 1};
    // Drawn over the waiting ball: pointing down, the arrow lies behind it from the camera.
    for (engine::GameObject* part : {&kit::mesh(scene, "ArrowShaft",
                                                {.primitive = render::Primitive::Box,
                                                .color = ink,
                                                .at = {0, 0.65f, 0},
                                                .size = {0.2f, 1.0f, 0.04f},
                                                .parent = &arrow.transform()}),
                                     &kit::mesh(scene, "ArrowHead",
                                                {.primitive = render::Primitive::Prism,
                                                .color = ink,
                                                .at = {0, 1.32f, 0},
                                                .size = {0.6f, 0.45f, 0.04f},
                                                .parent = &arrow.transform()})})
        part->get<render::MeshRenderer>()->draw_order = 1;
    // As a child of the arrow, the aim point goes round with it, and a throw heads where the arrow
    // points. The arrow is 7.38 from the axis, so 15 - 7.38 = 7.62 more brings the point to
    // kAimDistance.
    engine::GameObject& aim =
        scene.create("target", {0, kAimRadius, kAimDistance - (kFrontFace - 0.12f)}, &arrow.transform());
    game.target = &aim.transform();
}

// Leaving for the menu takes a held press, while the help opens at a plain click. Both reach the
// game by handler name, which here equals the name of the button's object.
void add_top_bar(engine::Scene& scene, engine::GameObject& canvas, throw360& game) {
    const auto& t = ui::theme();
    ui::hold_button(scene, canvas, "Router360Button", ui::anchor_top_left({28, -22}, {300, 120}), "☰ Menü",
                    t.purple)
        .on_confirm(game, "Router360Button");
    ui::button(scene, canvas, "HomePanelOpen", ui::anchor_top_left({350, -22}, {120, 120}), "?", t.blue)
        .on_click(game, "HomePanelOpen");

    auto& score = ui::panel(scene, canvas, "Score", ui::anchor_top({0, -22}, {520, 120}), t.panel, t.radius);
    score.drop_shadow = true;
    game.countText = &ui::text(scene, score.object(), "countText", ui::stretch(), "Puan: 0", 64, t.purple);
    game.countText->bold = true;

    auto& progress =
        ui::panel(scene, canvas, "Progress", ui::anchor_top_right({-28, -22}, {560, 120}), t.panel, t.radius);
    progress.drop_shadow = true;
    // The range ends at the game's own winning count, so a full bar and a won game mean the same
    // number of right hits.
    auto& slider = ui::slider(scene, progress.object(), "countSlider", ui::anchor_left({30, 0}, {340, 50}), 0,
                              throw360::kRightHitsToWin, 0);
    slider.whole_numbers = true;
    slider.interactable = false;  // it only shows progress
    slider.fill_color = t.green;
    game.countSlider = &slider;
    game.sliderText =
        &ui::text(scene, progress.object(), "sliderText", ui::anchor_right({-110, 0}, {90, 80}), "0", 56);
    game.sliderText->bold = true;
    game.sliderText->align = ui::HAlign::Right;
    // The goal is written out here and in words in the help panel, while the slider takes it from
    // kRightHitsToWin. A change of the goal has to touch all three.
    ui::text(scene, progress.object(), "SliderGoal", ui::anchor_right({-24, 0}, {90, 80}), "/15", 44,
             t.placeholder)
        .align = ui::HAlign::Left;
}

// `spoken` is captured by reference in the button's listener, as is the whoosh, so both must live
// as long as the button does.
void add_controls(engine::Scene& scene, engine::GameObject& canvas, throw360& game,
                  presentation::SpokenHint& spoken) {
    const auto& t = ui::theme();
    auto& hint = ui::panel(scene, canvas, "Hint", ui::anchor_bottom_left({28, 34}, {560, 150}),
                           {1, 1, 1, 0.85f}, t.radius);
    hint.drop_shadow = true;
    auto& line = ui::text(scene, hint.object(), "HintText", ui::stretch({24, 10, 24, 10}),
                          "Ok topun rengini gösterince fırlat!", 40);
    line.wrap = true;

    auto& whoosh = scene.create("whoosh").add<engine::Sound>("sounds/whoosh.ogg");
    ui::Button& button = ui::button(scene, canvas, "ButtonOnClick", ui::anchor_bottom({0, 34}, {560, 170}),
                                    "Fırlat!", t.orange);
    // Heard only when there is something to throw; runs before the throw takes the tag away.
    button.on_click([&whoosh, &spoken] {
        spoken.quiet();  // the child knows what to do; the praise comes next
        if (engine::current().find_with_tag("Object")) whoosh.play();
    });
    button.on_click(game, "ButtonOnClick");
    game.Throw = &button;
}

// Returns the shade rather than the card, since showing or hiding the shade takes the whole panel
// with it. The caller stores it as the game's homePanel.
engine::GameObject& add_help_panel(engine::Scene& scene, engine::GameObject& canvas, throw360& game) {
    const auto& t = ui::theme();
    auto& shade = ui::panel(scene, canvas, "homePanel", ui::stretch(), t.shade);
    auto& card =
        ui::panel(scene, shade.object(), "HelpCard", ui::anchor_center({}, {1160, 620}), t.panel, t.radius);
    card.drop_shadow = true;
    auto& title = ui::text(scene, card.object(), "HelpTitle", ui::anchor_top({0, -40}, {1000, 100}),
                           "Nasıl oynanır?", t.title_size, t.purple);
    title.bold = true;
    auto& body = ui::text(scene, card.object(), "HelpText", ui::anchor_center({0, 40}, {1040, 240}),
                          "Ok dönüyor. Topun rengindeki hedefi gösterdiğinde Fırlat düğmesine bas. "
                          "On beş doğru atışta oyun biter!",
                          t.body_size);
    body.wrap = true;
    // Lives on an object of its own, outside the panel that is switched off below.
    auto& link = scene.create("Practice180Link").add<games::throwing::Practice180Link>();
    link.t360 = &game;
    ui::hold_button(scene, card.object(), "OpenPractice", ui::anchor_bottom({-220, 40}, {400, 120}), "Alıştırma",
                    t.blue)
        .on_confirm(link, "OpenPractice");
    ui::button(scene, card.object(), "HomePanelClose", ui::anchor_bottom({220, 40}, {400, 120}), "Tamam",
               t.green)
        .on_click(game, "HomePanelClose");
    // Starts hidden, and the "?" button in the top bar asks the game to open it.
    shade.object().set_active(false);
    return shade.object();
}

/// One red cross for a wrong hit, moved by the struck board to where the ball met it.
void add_wrong_sign(engine::Scene& scene, engine::GameObject& canvas, const std::vector<TargetHit*>& hits) {
    constexpr float kSize = 150;
    // The sign is built under the place, so a board that moves the place moves the cross along.
    // All boards share this one pair, so there is one cross on screen at a time.
    auto& place = presentation::add_over_world_point(scene, canvas, "WrongHit", kSize);
    auto& sign = presentation::add_wrong_sign(scene, place.object(), kSize);
    for (TargetHit* hit : hits) {
        hit->wrongSign = &sign;
        hit->wrongPlace = &place;
    }
}

}  // namespace

// Assembles the scene in the order the parts need each other: the game with its templates, then
// the view, the boards, the canvas and what lies on it.
void build_Throw360(engine::Scene& scene) {
    auto& manager = scene.create("Manager");
    manager.tag = "Manager";
    auto& recorder = manager.add<records::Manager360>();

    auto& thrower = scene.create("Thrower");
    thrower.tag = "Thrower";
    auto& game = thrower.add<throw360>();
    game.m360 = &recorder;
    // Has to be filled before add_spinners runs, as each board takes this list from the game.
    game.objects = {&kBlueBall, &kGreenBall, &kRedBall};
    game.splash = &thrower.add<engine::Sound>("sounds/right.ogg");
    game.wrongSplash = &thrower.add<engine::Sound>("sounds/wrong.ogg");

    // Comes before the boards because it creates the spawn point they are given.
    add_view(scene, game);
    add_scenery(scene);
    const std::vector<TargetHit*> hits = add_spinners(scene, game);

    engine::GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");
    // Needs both the canvas and the finished boards, so it can't be part of add_board.
    add_wrong_sign(scene, canvas, hits);
    add_top_bar(scene, canvas, game);
    add_controls(scene, canvas, game, kit::add_spoken_hint(scene, "throwing"));

    const auto guide =
        kit::add_guide_video(scene, canvas, ui::anchor_center({0, 20}, {620, 620}), throw360::kGuideShown);
    game.videoManager = guide.manager;
    game.videoFrame = guide.frame;
    game.homePanel = &add_help_panel(scene, canvas, game);
    // The game gets the panel, the balloons and the applause separately, so it can set off each of
    // them itself when the last hit lands.
    const auto end = kit::add_end_screen(scene, canvas, "Harika atış!", "Bütün hedefleri vurdun!");
    game.BitisEkrani = end.panel;
    game.Balloons = end.balloons;
    game.endClaps = end.applause;
}

}  // namespace scenes
