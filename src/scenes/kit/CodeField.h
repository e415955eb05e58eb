#pragma once

namespace engine {
class Scene;
}
namespace ui {
class Image;
class InputField;
}  // namespace ui

namespace scenes::kit {

/// The supervisor code field of a code panel's card, `top` layout units below the card's
/// top edge: the field (the code shown as dots), the "Göster" button beside it, the line
/// below where the panel answers a code, and the panel's behaviour (entry::CodePanel) on
/// the card. Takes 250 units of height. Returns the field, named "inputSifre".
ui::InputField& code_field(engine::Scene& scene, ui::Image& card, float top);

}  // namespace scenes::kit
