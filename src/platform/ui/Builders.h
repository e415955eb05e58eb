#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Theme.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ui {

using engine::Vec2;

class Button;
class Dropdown;
class HoldToConfirm;
class Image;
class InputField;
class Joystick;
class RawImage;
class RectTransform;
class Slider;
class Text;

/// Where an element sits in its parent: the values of its RectTransform. Made by the
/// helpers below; all offsets and sizes in layout units (reference 1920x1080), y up.
struct Rect {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;        ///< anchored position
    Vec2 size{100, 100};  ///< size delta
};

/// Centred in the parent, moved by offset.
Rect anchor_center(Vec2 offset = {}, Vec2 size = {100, 100});
/// Pinned to a corner or an edge's middle: offset is from that point of the parent to
/// the same point of the element (x right, y up: {40, -40} at the top left is 40 in
/// from the left and 40 down from the top).
Rect anchor_top_left(Vec2 offset, Vec2 size);
Rect anchor_top_right(Vec2 offset, Vec2 size);
Rect anchor_bottom_left(Vec2 offset, Vec2 size);
Rect anchor_bottom_right(Vec2 offset, Vec2 size);
Rect anchor_top(Vec2 offset, Vec2 size);
Rect anchor_bottom(Vec2 offset, Vec2 size);
Rect anchor_left(Vec2 offset, Vec2 size);
Rect anchor_right(Vec2 offset, Vec2 size);

struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
};
/// Fills the parent, less the margins.
Rect stretch(Margins margins = {});

/// Sets a RectTransform from a Rect.
void apply(RectTransform& rect_transform, const Rect& rect);

/// A canvas root object (reference resolution 1920x1080 by default).
engine::GameObject& canvas(engine::Scene& scene, std::string name = "Canvas", Vec2 reference = {1920, 1080});
/// The scene's first canvas; made when it has none.
engine::GameObject& default_canvas(engine::Scene& scene);

/// An empty UI object with a RectTransform (a group).
engine::GameObject& element(engine::Scene& scene, engine::GameObject& parent, std::string name,
                            const Rect& rect);
/// A coloured rectangle that blocks touches; rounded when corner_radius > 0.
Image& panel(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
             engine::Color color = theme().panel, float corner_radius = 0);
/// A PNG picture (under assets/), tinted by the colour.
Image& image(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
             std::string sprite, engine::Color color = {});
RawImage& raw_image(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect);
Text& text(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
           std::string content, float font_size = theme().body_size, engine::Color color = theme().text);
/// A big rounded button with a white bold label (child "Text"). Name it after the
/// operation it calls: ui::button(scene, canvas, "oynaTiklandi", rect, "Oyna").on_click(entry,
/// "oynaTiklandi").
Button& button(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
               std::string label, engine::Color color = theme().orange);
/// The same look, for a way out a child must not take by chance: it acts only when held
/// for a second while a ring fills around it (see HoldToConfirm).
HoldToConfirm& hold_button(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                           std::string label, engine::Color color = theme().orange);
/// Makes an existing object a button (its images then show the pressed look).
Button& button_on(engine::GameObject& object);
/// A white rounded entry box with children "Text" (the label game code reads) and "Placeholder".
InputField& input_field(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                        std::string placeholder = {});
/// A drop-down list showing the first option, with children "Label" and "Arrow".
Dropdown& dropdown(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                   std::vector<std::string> options);
Slider& slider(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
               float min_value = 0, float max_value = 1, float value = 0);
/// An on-screen joystick, tagged "Joystick".
Joystick& joystick(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect);

// The same, on the scene's first canvas.
Button& button(engine::Scene& scene, std::string name, const Rect& rect, std::string label,
               engine::Color color = theme().orange);
Image& panel(engine::Scene& scene, std::string name, const Rect& rect, engine::Color color = theme().panel,
             float corner_radius = 0);
Text& text(engine::Scene& scene, std::string name, const Rect& rect, std::string content,
           float font_size = theme().body_size, engine::Color color = theme().text);

}  // namespace ui
