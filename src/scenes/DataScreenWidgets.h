#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Theme.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

/// The data screen's own widgets: calmer and denser than the children's, in the same palette.
namespace scenes::data_screen {

// In layout units, pixels of the 800x600 layout the screen is made for. So no letter is ever
// smaller than kMinText px (15 px from a capital's top to a descender's foot).
constexpr float kMinText = 16;   // font size of captions, marks and small print
constexpr float kBodyText = 18;  // font size of a record's values
constexpr float kRadius = 10;
constexpr engine::Vec2 kPanelButton{250, 52};

/// How a text looks: its font size, colour and weight.
struct TextLook {
    float size = kBodyText;
    engine::Color color = ui::theme().text;
    bool bold = false;
};

/// A rectangle pinned to the parent's top left: x, y from that corner (y down), size.
ui::Rect at(float x, float y, float w, float h);

/// A rectangle `y` below the parent's top, `left` and `right` in from its sides: it grows
/// with its column.
ui::Rect across(float left, float y, float right, float h);

/// A line of text, left aligned, cut with "…" where it does not fit.
ui::Text& label(engine::Scene& scene, engine::GameObject& parent, std::string name, const ui::Rect& rect,
                std::string content, const TextLook& look = {});

/// A button of this screen: small corners, and a caption that wraps onto a second line
/// rather than shrinking.
ui::Button& screen_button(engine::Scene& scene, engine::GameObject& parent, std::string name,
                          const ui::Rect& rect, std::string caption, engine::Color color,
                          float size = kMinText);

/// A card over a shade that dims the screen, hidden until it is opened; returns the card.
ui::Image& modal_card(engine::Scene& scene, engine::GameObject& canvas, std::string name, engine::Vec2 size);

/// A wrapped text of a modal card, `top` units below the card's top and centred.
struct PanelText {
    float top = 0;
    engine::Vec2 size;
    std::string content;
    TextLook look = {};
};
ui::Text& panel_text(engine::Scene& scene, engine::GameObject& card, std::string name, PanelText text);

/// A button at the card's bottom, `offset` from its middle.
ui::Button& panel_button(engine::Scene& scene, engine::GameObject& card, std::string name,
                         engine::Vec2 offset, std::string caption, engine::Color color);

}  // namespace scenes::data_screen
