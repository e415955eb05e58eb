/*
 * Sets up a game in which a child steers a square, a triangle and a circle across a walled board
 * into the hole of the same outline. The shapes are not placed here; they are templates, and one
 * shared list of them goes to GameManager and to each hole's trigger component. GameManager is the
 * hub that the triggers, buttons, progress badge, home panel and end screen are tied to. The build
 * order matters: the holes need the manager and the spawn point, and the UI needs the holes to
 * hang its wrong-move signs on.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "games/shapes/GameManager.h"
#include "games/shapes/MyJoystick.h"
#include "games/shapes/ShapeHole.h"
#include "games/shapes/ballMove.h"
#include "games/shapes/cubeMove.h"
#include "games/shapes/karetrigger.h"
#include "games/shapes/ucgentrigger.h"
#include "games/shapes/yuvarlaktrigger.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "presentation/OverWorldPoint.h"
#include "presentation/WrongSign.h"
#include "records/DataShapes.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using games::shapes::GameManager;
using render::Primitive;

// The board lies in x-z with its top at y = 0; +z is away from the camera (up on screen).
constexpr float kBoardWidth = 13;
// Depth runs along z, so the board reaches from -4 to 4, and the holes and the spawn point have to
// stay within that.
constexpr float kBoardDepth = 8;
constexpr float kWallHeight = 0.7f;
constexpr float kWallThickness = 0.4f;
const Vec3 kSpawn{0, 0.5f, -2.3f};
const Vec3 kSquareHole{-4.2f, 0, 1.1f};
const Vec3 kTriangleHole{0, 0, 2.1f};
const Vec3 kCircleHole{4.2f, 0, 1.1f};
// Leaves the 0.95 wide square about 0.33 of room on each side.
constexpr float kHoleSize = 1.6f;
constexpr float kSignSize = 150;  // layout units, as on the other games' answers

// Shapes glide: drag holds a steady tilt to a walking pace; little friction, so a gentle
// tilt already moves them.
constexpr float kShapeDrag = 5;
constexpr float kShapeFriction = 0.2f;
constexpr float kBoardFriction = 0.3f;
constexpr float kJoystickForce = 12;  // newtons at full deflection: about 2.6 m/s at most

// Painter's order: board, then hole rims, then floors, then everything standing on them.
constexpr int kBoardOrder = -3, kRimOrder = -2, kFloorOrder = -1;

const Color kBoardColor{0.47f, 0.78f, 0.42f, 1};
const Color kWallColor{0.99f, 0.93f, 0.78f, 1};
const Color kRimColor{1, 1, 1, 1};
const Color kFloorStart{0.16f, 0.20f, 0.36f, 1};

/// Shows the right moves so far on the progress badge.
class MoveCounter : public engine::Component {
public:
    // Both pointers are set by add_top_bar straight after the component is added.
    const GameManager* gm = nullptr;
    ui::Text* label = nullptr;

protected:
    // Reads the count afresh every frame, so nobody has to report a move. The cap keeps extra
    // right moves from pushing the number past the goal. The 10 is written out in the text, here
    // and in add_top_bar, so both must change along with kMovesToWin.
    void update() override {
        if (gm && label)
            label->text = "★ " + std::to_string(std::min(gm->positive, GameManager::kMovesToWin)) + " / 10";
    }
};

// The default order of 0 lies above the board, rim and floor orders, so whatever is added without
// an order is drawn after them.
render::MeshRenderer& mesh(GameObject& object, Primitive primitive, Color color, int order = 0) {
    auto& renderer = object.add<render::MeshRenderer>(primitive, color);
    renderer.draw_order = order;
    return renderer;
}

// The size goes into the object's scale, not into the mesh or the collider. Unlike the shapes,
// these boxes get no Rigidbody.
GameObject& solid_box(engine::Scene& scene, std::string name, Vec3 at, Vec3 size, Color color, int order) {
    GameObject& object = scene.create(std::move(name), at);
    object.transform().local_scale = size;
    mesh(object, Primitive::Box, color, order);
    object.add<engine::BoxCollider>().friction = kBoardFriction;
    return object;
}

/// Both movers on every shape: a child may tilt or use the joystick.
template <class TiltMover>
void make_movable(GameObject& shape, std::string_view tag) {
    // The template argument picks the tilt mover: cubeMove for the square and the triangle,
    // ballMove for the circle. Each shape builder adds its look and collider first and calls this
    // last.
    shape.tag = std::string(tag);
    auto& body = shape.add<engine::Rigidbody>();
    body.drag = kShapeDrag;
    body.freeze_rotation = true;  // shapes keep showing their outline from above
    shape.add<TiltMover>();
    // The field is called speed, but the value put into it is a force in newtons.
    shape.add<games::shapes::MyJoystick>().speed = kJoystickForce;
}

// Like the other two shape builders, this gives no position, so the shape still has to be moved to
// the spawn point after it is made.
GameObject& build_square(engine::Scene& scene) {
    GameObject& shape = scene.create("Kare");
    shape.transform().local_scale = {0.95f, 0.6f, 0.95f};
    mesh(shape, Primitive::Box, ui::theme().red);
    shape.add<engine::BoxCollider>().friction = kShapeFriction;
    make_movable<games::shapes::cubeMove>(shape, games::shapes::kSquareTag);
    return shape;
}

/// A flat triangle, apex away from the camera: the prism turned to lie on the board.
GameObject& build_triangle(engine::Scene& scene) {
    // The collider sits on this unscaled parent and the visible prism on a child, so turning and
    // stretching the prism leaves the collider's box alone.
    GameObject& shape = scene.create("Ucgen");
    auto& box = shape.add<engine::BoxCollider>();
    // Smaller than the 1.15 by 1.05 outline, because a full box would stick out past the sloping
    // sides. The shift of 0.1 towards the camera puts it where the triangle is wide.
    box.size = {0.75f, 0.6f, 0.8f};
    box.center = {0, 0, -0.1f};
    box.friction = kShapeFriction;
    GameObject& look = scene.create("Body", {}, &shape.transform());
    // The quarter turn about x lays the prism down: its y scale of 1.05 becomes depth on the
    // board, and its z scale of 0.6 becomes thickness.
    look.transform().local_euler = {90, 0, 0};
    look.transform().local_scale = {1.15f, 1.05f, 0.6f};
    mesh(look, Primitive::Prism, ui::theme().yellow);
    make_movable<games::shapes::cubeMove>(shape, games::shapes::kTriangleTag);
    return shape;
}

// make_movable freezes rotation here as well, so the ball glides instead of rolling.
GameObject& build_circle(engine::Scene& scene) {
    GameObject& shape = scene.create("Yuvarlak");
    mesh(shape, Primitive::Sphere, ui::theme().blue);
    shape.add<engine::SphereCollider>().friction = kShapeFriction;
    make_movable<games::shapes::ballMove>(shape, games::shapes::kCircleTag);
    return shape;
}

// The templates and the list are made on the first call and last until the program ends, so the
// pointers given to the manager and the holes stay valid when the scene goes.
const std::vector<const engine::ObjectTemplate*>& shape_templates() {
    static const engine::ObjectTemplate square{"Kare", build_square};
    static const engine::ObjectTemplate triangle{"Ucgen", build_triangle};
    static const engine::ObjectTemplate circle{"Yuvarlak", build_circle};
    static const std::vector<const engine::ObjectTemplate*> all{&square, &triangle, &circle};
    return all;
}

// From 11.2 up and tilted 57 degrees down, the centre line meets the board about 7.3 ahead, near z
// = -0.3, so the board sits in the middle of the view.
void add_camera(engine::Scene& scene) {
    GameObject& camera = scene.create("Main Camera", {0, 11.2f, -7.6f});
    camera.tag = "MainCamera";
    camera.transform().local_euler = {57, 0, 0};
    auto& view = camera.add<render::Camera>();
    view.field_of_view = 50;
    view.background = ui::theme().background;
}

void add_board(engine::Scene& scene) {
    // Half of the 0.5 thickness lies above the centre at -0.25, which brings the top to y = 0.
    solid_box(scene, "Board", {0, -0.25f, 0}, {kBoardWidth, 0.5f, kBoardDepth}, kBoardColor, kBoardOrder);
    const float half_w = kBoardWidth / 2, half_d = kBoardDepth / 2, y = kWallHeight / 2;
    // The far and near walls also cover the corners: 13 + 2 * 0.4 = 13.8 long. The side walls are
    // only as long as the board is deep, so they fit between them with neither gap nor overlap.
    const float long_side = kBoardWidth + 2 * kWallThickness;
    // A wall's centre lies half its thickness outside the edge: 4 + 0.2 = 4.2 here. The inner face
    // is then flush with the edge at 4, and the whole board stays playable.
    solid_box(scene, "WallFar", {0, y, half_d + kWallThickness / 2}, {long_side, kWallHeight, kWallThickness},
              kWallColor, 0);
    solid_box(scene, "WallNear", {0, y, -half_d - kWallThickness / 2},
              {long_side, kWallHeight, kWallThickness}, kWallColor, 0);
    solid_box(scene, "WallLeft", {-half_w - kWallThickness / 2, y, 0},
              {kWallThickness, kWallHeight, kBoardDepth}, kWallColor, 0);
    solid_box(scene, "WallRight", {half_w + kWallThickness / 2, y, 0},
              {kWallThickness, kWallHeight, kBoardDepth}, kWallColor, 0);
}

// Makes two objects, a flat pad to look at and a bare marker to spawn from. The marker is
// separate, so the pad's squashed scale does not touch the transform that is returned.
engine::Transform& add_spawn(engine::Scene& scene) {
    GameObject& pad = scene.create("SpawnPad", {kSpawn.x, 0.005f, kSpawn.z});
    pad.transform().local_scale = {1.5f, 0.01f, 1.5f};
    mesh(pad, Primitive::Cylinder, {1, 1, 1, 0.45f}, kRimOrder);
    return scene.create("Spawn", kSpawn).transform();
}

/// The outline (a white rim a little larger) and the floor of one hole, flat on the board.
GameObject& add_hole_look(engine::Scene& scene, GameObject& hole, std::string floor_name, Primitive primitive,
                          Vec3 euler, Vec3 size) {
    // The name is read here and moved away further down, so the rim has to be created before the
    // floor. Adding 0.3 to a size leaves a white border of 0.15 on each side.
    GameObject& rim = scene.create(floor_name + "Rim", {0, 0.006f, 0}, &hole.transform());
    rim.transform().local_euler = euler;
    rim.transform().local_scale = {size.x + 0.3f, size.y + 0.3f, size.z};
    // A prism has its outline in its own x and y and is then turned flat, while a box or cylinder
    // has it in x and z. Growing y for those would turn a 0.02 thin plate into a block 0.32 high.
    if (primitive != Primitive::Prism) rim.transform().local_scale = {size.x + 0.3f, size.y, size.z + 0.3f};
    mesh(rim, primitive, kRimColor, kRimOrder);
    // Lies slightly higher than the rim and comes later in drawing order, so only the border of
    // the rim remains visible.
    GameObject& floor = scene.create(std::move(floor_name), {0, 0.012f, 0}, &hole.transform());
    floor.transform().local_euler = euler;
    floor.transform().local_scale = size;
    mesh(floor, primitive, kFloorStart, kFloorOrder);
    return floor;
}

// What each hole needs from outside. Both members are references, so the manager and the spawn
// point must exist before a Wiring can be made. The holes store the addresses, not the struct,
// which may go once they are built.
struct Wiring {
    GameManager& gm;
    engine::Transform& spawn;
};

games::shapes::karetrigger& add_square_hole(engine::Scene& scene, const Wiring& wiring) {
    GameObject& hole = scene.create("karetrigger", kSquareHole);
    auto& volume = hole.add<engine::BoxCollider>();
    // Lets a shape pass into the volume instead of stopping at it.
    volume.is_trigger = true;
    // Much smaller than the hole: its edge lies 0.8 - 0.425 = 0.375 inside the floor's edge, so
    // brushing the rim is not enough. With the centre at 0.5 it reaches from -0.1 to 1.1 and
    // covers shapes standing on the board.
    volume.size = {0.85f, 1.2f, 0.85f};
    volume.center = {0, 0.5f, 0};
    auto& judge = hole.add<games::shapes::karetrigger>();
    judge.spawn = &wiring.spawn;
    judge.zemin1 = &add_hole_look(scene, hole, "zemin1", Primitive::Box, {}, {kHoleSize, 0.02f, kHoleSize});
    judge.objects = shape_templates();
    judge.gm = &wiring.gm;
    return judge;
}

games::shapes::ucgentrigger& add_triangle_hole(engine::Scene& scene, const Wiring& wiring) {
    GameObject& hole = scene.create("ucgentrigger", kTriangleHole);
    auto& volume = hole.add<engine::CylinderCollider>();
    volume.is_trigger = true;
    volume.radius = 0.4f;
    volume.height = 1.2f;
    volume.center = {0, 0.5f, -0.2f};  // the triangle's centre lies a third of the way up
    auto& judge = hole.add<games::shapes::ucgentrigger>();
    // Gives a floor of 1.84 by 1.68, in the same 1.15 to 1.05 proportion as the piece in
    // build_triangle, so the two outlines match. The quarter turn lays it flat like the piece.
    judge.zemin3 = &add_hole_look(scene, hole, "zemin3", Primitive::Prism, {90, 0, 0},
                                  {kHoleSize * 1.15f, kHoleSize * 1.05f, 0.02f});
    judge.objects = shape_templates();
    judge.spawn = &wiring.spawn;
    judge.gm = &wiring.gm;
    return judge;
}

games::shapes::yuvarlaktrigger& add_circle_hole(engine::Scene& scene, const Wiring& wiring) {
    GameObject& hole = scene.create("yuvarlaktrigger", kCircleHole);
    auto& volume = hole.add<engine::CylinderCollider>();
    volume.is_trigger = true;
    // The volume is 0.92 across in a hole of 1.6, so the ball has to be well inside the rim to
    // touch it.
    volume.radius = 0.46f;
    volume.height = 1.2f;
    volume.center = {0, 0.5f, 0};
    auto& judge = hole.add<games::shapes::yuvarlaktrigger>();
    judge.zemin2 =
        &add_hole_look(scene, hole, "zemin2", Primitive::Cylinder, {}, {kHoleSize, 0.02f, kHoleSize});
    judge.objects = shape_templates();
    judge.spawn = &wiring.spawn;
    judge.gm = &wiring.gm;
    return judge;
}

// The strings given to on_confirm and on_click name operations of GameManager and must match them.
// The menu button has to be held, while the home button answers a tap because it only opens a
// question.
void add_top_bar(engine::Scene& scene, GameObject& canvas, GameManager& gm) {
    const auto& t = ui::theme();
    ui::hold_button(scene, canvas, "RouterShapesButton", ui::anchor_top_left({28, -22}, {300, 120}), "☰ Menü",
                    t.purple)
        .on_confirm(gm, "RouterShapesButton");
    ui::button(scene, canvas, "HomePanelOpen", ui::anchor_top_left({350, -22}, {120, 120}), "⌂", t.blue)
        .on_click(gm, "HomePanelOpen");
    // A flat label rather than a card: the software renderer pays per blended pixel.
    auto& hint = ui::panel(scene, canvas, "Hint", ui::anchor_top({0, -30}, {780, 104}), t.panel, t.radius);
    ui::text(scene, hint.object(), "HintText", ui::stretch({20, 0, 20, 0}), "Şekli kendi deliğine götür!", 50,
             t.text)
        .bold = true;
    auto& badge = ui::panel(scene, canvas, "Progress", ui::anchor_top_right({-28, -22}, {300, 120}), t.orange,
                            t.radius);
    badge.drop_shadow = true;
    // Starts with the same wording that MoveCounter writes, so the badge does not change on its
    // first update.
    auto& count = ui::text(scene, badge.object(), "ProgressText", ui::stretch(), "★ 0 / 10", 56, t.on_colour);
    count.bold = true;
    auto& counter = badge.object().add<MoveCounter>();
    counter.gm = &gm;
    counter.label = &count;
}

/// Asks before leaving for the start screen; the game goes on behind it.
GameObject& add_home_panel(engine::Scene& scene, GameObject& canvas, GameManager& gm) {
    ui::Image& card = kit::modal(scene, canvas, "homePanel", {1000, 480});
    kit::card_heading(scene, card, "Ana sayfaya dönmek ister misin?");
    // Leaving takes a held press and staying a simple tap, so a stray touch does not end the game.
    const kit::HoldYesNo answers = kit::hold_yes_no(scene, card, "GoHome", "Evet", "HomePanelClose", "Hayır");
    answers.yes->on_confirm(gm, "GoHome");
    answers.no->on_click(gm, "HomePanelClose");
    return kit::modal_panel(card);
}

/// The red cross of a wrong move, standing on the hole the shape went into.
template <class Hole>
void add_wrong_sign_on(engine::Scene& scene, GameObject& canvas, Hole& hole) {
    // The place is larger than the badge, so the badge stands at its corner and the shape shows.
    auto& place =
        presentation::add_over_world_point(scene, canvas, hole.object().name() + "Sign", kSignSize * 1.8f);
    // Ties the place to the hole's transform, so that the sign appears over that hole on the
    // screen.
    place.target = &hole.object().transform();
    // The sign keeps its 150 units inside a place of 270. This is a template because the three
    // holes are separate types that each have a wrongSign of their own.
    hole.wrongSign = &presentation::add_wrong_sign(scene, place.object(), kSignSize);
}

struct Holes {
    games::shapes::karetrigger& square;
    games::shapes::ucgentrigger& triangle;
    games::shapes::yuvarlaktrigger& circle;
};

// Fills the UI pointers of GameManager: guide video, home panel and end screen. The holes must be
// complete by now, because each gets its sign here.
void build_ui(engine::Scene& scene, GameManager& gm, const Holes& holes) {
    GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");
    add_wrong_sign_on(scene, canvas, holes.square);
    add_wrong_sign_on(scene, canvas, holes.triangle);
    add_wrong_sign_on(scene, canvas, holes.circle);
    add_top_bar(scene, canvas, gm);
    ui::joystick(scene, canvas, "Joystick", ui::anchor_bottom_right({-40, 40}, {260, 260}));
    const auto guide = kit::add_guide_video(scene, canvas, ui::anchor_center({0, -40}, {640, 640}),
                                            GameManager::kGuideShown);
    gm.videoManager = guide.manager;
    gm.videoFrame = guide.frame;
    kit::add_spoken_hint(scene, "shapes");
    gm.homePanel = &add_home_panel(scene, canvas, gm);
    const auto end = kit::add_end_screen(scene, canvas, "Aferin!", "Bütün şekilleri yerleştirdin!");
    gm.BitisEkrani = end.panel;
    gm.Balloons = end.balloons;
    gm.endClaps = end.applause;
}

}  // namespace

// Creates the records and the manager before anything that refers to them.
void build_Match(engine::Scene& scene) {
    auto& ds = scene.create("DataShapes").add<records::DataShapes>();
    GameObject& manager = scene.create("GameManager");
    auto& gm = manager.add<GameManager>();
    gm.ds = &ds;
    gm.trueClickSound = &manager.add<engine::Sound>("sounds/right.ogg");
    gm.objects = shape_templates();

    add_camera(scene);
    add_board(scene);
    // Must come before the Wiring below, which dereferences gm.spawn.
    gm.spawn = &add_spawn(scene);
    const Wiring wiring{gm, *gm.spawn};
    // Braces evaluate their entries from left to right, so the holes are created as square,
    // triangle, circle.
    const Holes holes{add_square_hole(scene, wiring), add_triangle_hole(scene, wiring),
                      add_circle_hole(scene, wiring)};
    build_ui(scene, gm, holes);
}

}  // namespace scenes
