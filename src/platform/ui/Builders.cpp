/*
 * Assembles UI objects in a scene out of small steps. The rect helpers turn offsets or margins
 * into a Rect, element() creates a child object and applies that Rect, and panel(), text() and the
 * larger controls add their components on top. Buttons, input fields and dropdowns are a panel
 * with text children laid out inside it. The overloads that take no parent go through
 * default_canvas(), which may add a canvas to the scene. The references handed back point at
 * objects and components that live in the scene, so the caller does not own them.
 */
#include "platform/ui/Builders.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {
// Uses one point as both anchors and as the pivot. Equal anchors make the size absolute instead of
// relative to the parent, and the matching pivot makes the offset run from the parent's point to
// the same point of the element.
Rect pinned(Vec2 anchor, Vec2 offset, Vec2 size) {
    return {anchor, anchor, anchor, offset, size};
}
}  // namespace

Rect anchor_center(Vec2 offset, Vec2 size) {
    return pinned({0.5f, 0.5f}, offset, size);
}
Rect anchor_top_left(Vec2 offset, Vec2 size) {
    return pinned({0, 1}, offset, size);
}
Rect anchor_top_right(Vec2 offset, Vec2 size) {
    return pinned({1, 1}, offset, size);
}
Rect anchor_bottom_left(Vec2 offset, Vec2 size) {
    return pinned({0, 0}, offset, size);
}
Rect anchor_bottom_right(Vec2 offset, Vec2 size) {
    return pinned({1, 0}, offset, size);
}
Rect anchor_top(Vec2 offset, Vec2 size) {
    return pinned({0.5f, 1}, offset, size);
}
Rect anchor_bottom(Vec2 offset, Vec2 size) {
    return pinned({0.5f, 0}, offset, size);
}
Rect anchor_left(Vec2 offset, Vec2 size) {
    return pinned({0, 0.5f}, offset, size);
}
Rect anchor_right(Vec2 offset, Vec2 size) {
    return pinned({1, 0.5f}, offset, size);
}

// Anchors to opposite corners, so the size is a difference from the parent's and the position
// shifts the centre. With left 32 and right 90 the position is -29 and the size -122: in a parent
// 400 wide the element is 278 wide, centred at 171, and runs from 32 to 310, which is 90 short of
// the right edge.
Rect stretch(Margins m) {
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {(m.left - m.right) / 2, (m.bottom - m.top) / 2},
            {-(m.left + m.right), -(m.top + m.bottom)}};
}

// Overwrites the five layout values only; other state of the RectTransform, such as press_scale,
// stays as it was.
void apply(RectTransform& rt, const Rect& rect) {
    rt.anchor_min = rect.anchor_min;
    rt.anchor_max = rect.anchor_max;
    rt.pivot = rect.pivot;
    rt.anchored_position = rect.position;
    rt.size_delta = rect.size;
}

// Created without a parent, so it is a root. The scale limits keep their defaults of 0, which
// leaves the canvas free to scale with the screen.
engine::GameObject& canvas(engine::Scene& scene, std::string name, Vec2 reference) {
    engine::GameObject& object = scene.create(std::move(name));
    object.add<Canvas>().reference_resolution = reference;
    return object;
}

engine::GameObject& default_canvas(engine::Scene& scene) {
    // The list of canvases is shared by all scenes, so those of another scene must be skipped, and
    // so must those whose object is no longer alive.
    for (Canvas* c : Canvas::all())
        if (&c->object().scene() == &scene && c->object().alive()) return c->object();
    return canvas(scene);
}

// The common base of the builders that take a parent: it only creates and places the object, and
// the caller adds the component that gives it a look or behaviour.
engine::GameObject& element(engine::Scene& scene, engine::GameObject& parent, std::string name,
                            const Rect& rect) {
    engine::GameObject& object = scene.create(std::move(name), {}, &parent.transform());
    apply(object.add<RectTransform>(), rect);
    return object;
}

Image& panel(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
             engine::Color color, float corner_radius) {
    Image& image = element(scene, parent, std::move(name), rect).add<Image>(color);
    image.corner_radius = corner_radius;
    return image;
}

Image& image(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
             std::string sprite, engine::Color color) {
    Image& picture = element(scene, parent, std::move(name), rect).add<Image>(color);
    picture.sprite = std::move(sprite);
    return picture;
}

RawImage& raw_image(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect) {
    return element(scene, parent, std::move(name), rect).add<RawImage>();
}

// Sets content, size and colour only; alignment, bold and shadow keep the defaults of Text until
// the caller changes them on the returned reference.
Text& text(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
           std::string content, float font_size, engine::Color color) {
    Text& label = element(scene, parent, std::move(name), rect).add<Text>(std::move(content));
    label.font_size = font_size;
    label.color = color;
    return label;
}

Button& button_on(engine::GameObject& object) {
    return object.add<Button>();
}

namespace {

/// A rounded coloured face with a white bold label; the caller adds what makes it act.
Image& button_face(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                   std::string label, engine::Color color) {
    Image& face = panel(scene, parent, std::move(name), rect, color, theme().radius);
    face.drop_shadow = true;
    // The label takes at most half the button's height: a button 60 high gets 30 or the theme
    // size, whichever is smaller. A stretched rect has a height of zero or less, which says
    // nothing about its real height, so the theme size is used then.
    const float size =
        rect.size.y > 0 ? std::min(theme().button_size, rect.size.y * 0.5f) : theme().button_size;
    Text& caption = text(scene, face.object(), "Text", stretch({16, 0, 16, 0}), std::move(label), size,
                         theme().on_colour);
    caption.bold = true;
    caption.shadow = true;
    return face;
}

}  // namespace

// The Button goes on the face object itself and not on the label, so a touch on the label finds it
// by going up to the parent.
Button& button(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
               std::string label, engine::Color color) {
    Image& face = button_face(scene, parent, std::move(name), rect, std::move(label), color);
    return button_on(face.object());
}

// Differs from button() only in the component that acts, so both keep the same look when
// button_face() changes.
HoldToConfirm& hold_button(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                           std::string label, engine::Color color) {
    Image& face = button_face(scene, parent, std::move(name), rect, std::move(label), color);
    return face.object().add<HoldToConfirm>();
}

InputField& input_field(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                        std::string placeholder) {
    Image& box = panel(scene, parent, std::move(name), rect, theme().field, theme().radius * 0.6f);
    box.drop_shadow = true;
    InputField& field = box.object().add<InputField>();
    // Same rule as for button labels: half the height at most, and the plain theme size when the
    // rect gives no positive height.
    const float size = rect.size.y > 0 ? std::min(theme().body_size, rect.size.y * 0.5f) : theme().body_size;
    // The hint and the typed text share the same margins, size and alignment, so the text starts
    // exactly where the hint did. The hint is created first and therefore lies below.
    Text& hint = text(scene, box.object(), "Placeholder", stretch({32, 0, 32, 0}), std::move(placeholder),
                      size, theme().placeholder);
    hint.align = HAlign::Left;
    Text& label = text(scene, box.object(), "Text", stretch({32, 0, 32, 0}), {}, size, theme().text);
    label.align = HAlign::Left;
    // The field needs these links to its children; EventSystem::set_focus also switches the caret
    // on and off through text_component.
    field.text_component = &label;
    field.placeholder = &hint;
    return field;
}

Dropdown& dropdown(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
                   std::vector<std::string> options) {
    Image& box = panel(scene, parent, std::move(name), rect, theme().field, theme().radius * 0.6f);
    box.drop_shadow = true;
    Dropdown& list = box.object().add<Dropdown>();
    list.options = std::move(options);
    const float size = rect.size.y > 0 ? std::min(theme().body_size, rect.size.y * 0.5f) : theme().body_size;
    // The right margin of 90 keeps long options clear of the arrow, which is 60 wide and ends 24
    // from the right edge, so it takes up the strip from 84 to 24.
    Text& label = text(scene, box.object(), "Label", stretch({32, 0, 90, 0}), {}, size, theme().text);
    label.align = HAlign::Left;
    // Anchored along the whole right edge: the height follows the box because the size delta is 0
    // there, while the width stays at 60.
    Text& arrow = text(scene, box.object(), "Arrow", {{1, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {60, 0}},
                       "\xE2\x96\xBC", size * 0.8f, theme().orange);  // ▼
    arrow.align = HAlign::Right;
    list.caption = &label;
    // Comes last, when the options and the caption are both in place for the first option to be
    // shown.
    list.set_value_without_notify(0);
    return list;
}

Slider& slider(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect,
               float min_value, float max_value, float value) {
    Slider& s = element(scene, parent, std::move(name), rect).add<Slider>();
    // The limits go in before the value, so set_value() works with the final range and not with
    // the defaults.
    s.min_value = min_value;
    s.max_value = max_value;
    s.set_value(value);
    return s;
}

Joystick& joystick(engine::Scene& scene, engine::GameObject& parent, std::string name, const Rect& rect) {
    engine::GameObject& object = element(scene, parent, std::move(name), rect);
    // Tagged before the component is added, so the tag is already there when the Joystick comes
    // into being.
    object.tag = "Joystick";
    return object.add<Joystick>();
}

// Forwards to the overload with a parent. Calling it in a scene that has no canvas creates one as
// a side effect; the same holds for the panel and text overloads below.
Button& button(engine::Scene& scene, std::string name, const Rect& rect, std::string label,
               engine::Color color) {
    return button(scene, default_canvas(scene), std::move(name), rect, std::move(label), color);
}

Image& panel(engine::Scene& scene, std::string name, const Rect& rect, engine::Color color,
             float corner_radius) {
    return panel(scene, default_canvas(scene), std::move(name), rect, color, corner_radius);
}

Text& text(engine::Scene& scene, std::string name, const Rect& rect, std::string content, float font_size,
           engine::Color color) {
    return text(scene, default_canvas(scene), std::move(name), rect, std::move(content), font_size, color);
}

}  // namespace ui
