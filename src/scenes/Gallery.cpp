/*
 * Builds a showcase scene where 3D shapes, UI widgets, a test pattern, a guide clip and confetti
 * run side by side. The Gallery component is created first, and build_world and build_ui then
 * store the addresses of the objects it works with in its pointers. Widgets reach the component by
 * method name through its operations table, and their answers all end up in one status text. The
 * per-frame update reads the slider and joystick directly instead of waiting for events.
 */
#include <memory>
#include <string>

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TestPattern.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"
#include "presentation/Window_Confetti.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/Meshes.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

/// The gallery's own behaviour: answers its buttons and fields in a status line, spins
/// the shapes and plays the test pattern.
class Gallery : public engine::Component {
public:
    // These pointers are null until build_world and build_ui fill them. The class deletes none of
    // them, so it only borrows the objects.
    ui::Text* status = nullptr;
    ui::InputField* inputField = nullptr;
    ui::Dropdown* dSex = nullptr;
    ui::Slider* slider = nullptr;
    ui::Joystick* joystick = nullptr;
    engine::Transform* spinner = nullptr;
    engine::Transform* roller = nullptr;
    // Held by value, and build_ui hands its address to the video frame, so the component has to
    // stay in place while that frame shows it. 192 by 108 has the same 16:9 shape as the 320 by
    // 180 frame.
    render::TestPattern pattern{192, 108};
    presentation::VideoManager* guide = nullptr;
    presentation::Window_Confetti* confetti = nullptr;

    void oynaTiklandi() { say("Oyna düğmesine dokundun!"); }
    void KartlarTiklandi() { say("Kartlar: haydi eşleştirelim!"); }
    void DuygularTiklandi() { say("Duygular: bugün nasılsın?"); }
    // An empty field gets a question asking for the name; typing "Ada" gives "Merhaba Ada!". The
    // pointer is not tested, so inputField must be set before this can be called.
    void OnEnd() {
        say(inputField->text().empty() ? "Adını yazar mısın?" : "Merhaba " + inputField->text() + "!");
    }
    // The dropdown's value is used as an index into its options, so with the list from build_ui a
    // value of 1 says "Seçilen: Kız".
    void SexChanged() { say("Seçilen: " + dSex->options[dSex->value()]); }

    // Ties each handler to the string by which widgets call it. The strings must match those
    // passed to on_click, on_end_edit and on_value_changed in build_ui; the compiler cannot check
    // that. The table is built on the first call and shared by every Gallery.
    const engine::Operations& operations() const override {
        static const auto table =
            engine::Operations::of<Gallery>("Gallery", {{"oynaTiklandi", &Gallery::oynaTiklandi},
                                                        {"KartlarTiklandi", &Gallery::KartlarTiklandi},
                                                        {"DuygularTiklandi", &Gallery::DuygularTiklandi},
                                                        {"OnEnd", &Gallery::OnEnd},
                                                        {"SexChanged", &Gallery::SexChanged}});
        return table;
    }

protected:
    // Has an effect only once build_ui has set both pointers; run earlier, the tests below would
    // skip the clip and the confetti without a word.
    void start() override {
        // The showcase plays the girl guide's clip and keeps the confetti falling.
        if (guide) guide->start_routine("PlayVideo");
        if (confetti) confetti->Yeah = true;
    }

    void update() override {
        const float dt = engine::delta_time();
        pattern.advance(dt);
        // A slider running from 0 to 1 gives 30 to 180 degrees a second, so the shapes keep
        // turning even at the lowest setting.
        const float speed = 30 + 150 * (slider ? slider->value() : 0);
        if (spinner) spinner->local_euler.y += speed * dt;
        if (roller) {
            // The ball turns against the box at 70% of its speed: 52.5 degrees a second when the
            // box does 75.
            roller->local_euler.y -= speed * dt * 0.7f;
            // The stick's vertical axis drives z, not height, so the ball keeps its y. An axis
            // reading of 1 moves it 2 units a second, whatever the frame rate.
            if (joystick)
                roller->local_position += Vec3{joystick->horizontal(), 0, joystick->vertical()} * (2 * dt);
        }
    }

private:
    // Each message replaces the one before. The string is taken by value so that the text a
    // handler has just put together can be moved into the label.
    void say(std::string line) {
        if (status) status->text = std::move(line);
    }
};

// Of all the shapes only the blue box and the yellow ball are handed to the component, so only
// they move. The camera is 6.2 up and tilted 34 degrees down, so its centre line meets the ground
// about 9.2 ahead, near z = 0.7.
void build_world(engine::Scene& scene, Gallery& gallery) {
    engine::GameObject& camera = scene.create("Main Camera", {0, 6.2f, -8.5f});
    camera.tag = "MainCamera";
    camera.transform().local_euler = {34, 0, 0};
    auto& view = camera.add<render::Camera>();
    view.field_of_view = 50;
    view.background = {0.62f, 0.85f, 0.98f, 1};

    const ui::Theme& t = ui::theme();
    // Centred at -0.15 and 0.3 thick, the board has its top at y = 0. A shape then rests on it
    // when its centre is at half its height, as with the red box at 0.5.
    auto& board = kit::mesh(scene, "Board",
                            {.primitive = render::Primitive::Box,
                             .color = {0.55f, 0.82f, 0.45f, 1},
                             .at = {0, -0.15f, 0},
                             .size = {7, 0.3f, 5}});
    // Puts the board ahead of the shapes in drawing order, so that it does not paint over what
    // stands on it.
    board.get<render::MeshRenderer>()->draw_order = -1;
    kit::mesh(scene, "RedBox",
              {.primitive = render::Primitive::Box,
               .color = t.red,
               .at = {-2.2f, 0.5f, -1.0f},
               .size = {1, 1, 1},
               .euler = {0, 20, 0}});
    gallery.spinner = &kit::mesh(scene, "BlueBox",
                                 {.primitive = render::Primitive::Box,
                                  .color = t.blue,
                                  .at = {2.2f, 0.6f, 0.9f},
                                  .size = {1.2f, 1.2f, 1.2f}})
                           .transform();
    gallery.roller = &kit::mesh(scene, "YellowBall",
                                {.primitive = render::Primitive::Sphere,
                                 .color = t.yellow,
                                 .at = {0, 0.6f, -1.3f},
                                 .size = {1.2f, 1.2f, 1.2f}})
                          .transform();
    kit::mesh(scene, "PinkBall",
              {.primitive = render::Primitive::Sphere,
               .color = t.pink,
               .at = {-0.9f, 0.4f, 1.3f},
               .size = {0.8f, 0.8f, 0.8f}});
    kit::mesh(scene, "PurpleCylinder",
              {.primitive = render::Primitive::Cylinder,
               .color = t.purple,
               .at = {1.0f, 0.7f, -1.6f},
               .size = {0.9f, 1.4f, 0.9f}});
    kit::mesh(scene, "OrangePrism",
              {.primitive = render::Primitive::Prism,
               .color = t.orange,
               .at = {-2.3f, 0.5f, 1.4f},
               .size = {1.2f, 1, 1},
               .euler = {0, -25, 0}});
}

// Fills the remaining Gallery pointers and binds the handlers. Offsets from a top anchor are
// negative because y grows upwards.
void build_ui(engine::Scene& scene, Gallery& gallery) {
    const ui::Theme& t = ui::theme();
    engine::GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");

    // Title band across the top.
    ui::Image& band = ui::panel(scene, canvas, "TitleBand", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 130}},
                                t.purple, t.radius);
    band.drop_shadow = true;
    // The text carries the Turkish letters and a long dash, so a glyph missing from the font shows
    // up here at once.
    ui::Text& title =
        ui::text(scene, band.object(), "Title", ui::stretch({30, 0, 30, 0}),
                 "Oyun Laboratuvarı — Şekiller, Kartlar, Fırlatma, Duygular: ğüşıöç İĞŞ", 58, t.on_colour);
    title.bold = true;
    title.shadow = true;

    // Left card: buttons.
    ui::Image& left =
        ui::panel(scene, canvas, "ButtonsPanel", ui::anchor_left({40, -30}, {500, 680}), t.panel, t.radius);
    left.drop_shadow = true;
    ui::Text& heading =
        ui::text(scene, left.object(), "ButtonsTitle", ui::anchor_top({0, -24}, {440, 70}), "Düğmeler", 50);
    heading.bold = true;
    // The buttons are 140 apart: 120 of height and a gap of 20. The fourth ends at 660, just
    // inside the 680 high card.
    ui::button(scene, left.object(), "oynaTiklandi", ui::anchor_top({0, -120}, {420, 120}), "Oyna", t.orange)
        .on_click(gallery, "oynaTiklandi");
    ui::button(scene, left.object(), "KartlarTiklandi", ui::anchor_top({0, -260}, {420, 120}), "Kartlar",
               t.blue)
        .on_click(gallery, "KartlarTiklandi");
    ui::button(scene, left.object(), "DuygularTiklandi", ui::anchor_top({0, -400}, {420, 120}), "Duygular",
               t.pink)
        .on_click(gallery, "DuygularTiklandi");
    // Shows the disabled look; it has no handler and its name has no entry in operations().
    ui::button(scene, left.object(), "Kapali", ui::anchor_top({0, -540}, {420, 120}), "Kapalı", t.green)
        .interactable = false;

    // Right card: fields.
    ui::Image& right =
        ui::panel(scene, canvas, "FormPanel", ui::anchor_right({-40, -30}, {540, 680}), t.panel, t.radius);
    right.drop_shadow = true;
    ui::Text& form =
        ui::text(scene, right.object(), "FormTitle", ui::anchor_top({0, -24}, {480, 70}), "Kayıt", 50);
    form.bold = true;
    gallery.inputField = &ui::input_field(scene, right.object(), "inputField",
                                          ui::anchor_top({0, -110}, {460, 100}), "Adın ne?");
    gallery.inputField->on_end_edit(gallery, "OnEnd");
    // At 220 wide and 120 either side of the middle, the two dropdowns cover -230 to 230, the same
    // 460 as the name field above.
    gallery.dSex = &ui::dropdown(scene, right.object(), "dSex", ui::anchor_top({-120, -230}, {220, 100}),
                                 {"-", "Kız", "Erkek"});
    gallery.dSex->on_value_changed(gallery, "SexChanged");
    ui::dropdown(scene, right.object(), "dAge", ui::anchor_top({120, -230}, {220, 100}),
                 {"-", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
    ui::text(scene, right.object(), "SpeedLabel", ui::anchor_top({0, -350}, {460, 50}), "Hız", 38);
    // The start value of 0.3 makes update turn the blue box at 30 + 150 * 0.3 = 75 degrees a
    // second.
    gallery.slider =
        &ui::slider(scene, right.object(), "Slider", ui::anchor_top({0, -400}, {440, 70}), 0, 1, 0.3f);
    ui::RawImage& screen =
        ui::raw_image(scene, right.object(), "VideoFrame", ui::anchor_top({0, -480}, {320, 180}));
    // The frame gets the address of the very pattern that update advances, not a separate picture.
    screen.set_texture(&gallery.pattern);

    // Bottom: status line and joystick.
    ui::Image& bar = ui::panel(scene, canvas, "StatusBar", ui::anchor_bottom({0, 30}, {760, 100}),
                               {1, 1, 1, 0.9f}, t.radius);
    bar.drop_shadow = true;
    gallery.status = &ui::text(scene, bar.object(), "Durum", ui::stretch({20, 0, 20, 0}),
                               "Merhaba! Bir düğmeye dokun.", 44);
    gallery.joystick = &ui::joystick(scene, canvas, "Joystick", ui::anchor_bottom_left({40, 20}, {180, 180}));

    const kit::GuideVideo video =
        kit::add_guide_video(scene, canvas, ui::anchor_bottom_right({-30, 20}, {230, 230}));
    // Keeps the clip repeating once the component's start has set it going.
    video.manager->videoPlayer->loop = true;
    gallery.guide = video.manager;
    gallery.confetti = &kit::add_confetti(scene, canvas);
}

}  // namespace

// The component must exist before either builder runs, since both write into it.
void build_Gallery(engine::Scene& scene) {
    Gallery& gallery = scene.create("Gallery").add<Gallery>();
    build_world(scene, gallery);
    build_ui(scene, gallery);
}

}  // namespace scenes
