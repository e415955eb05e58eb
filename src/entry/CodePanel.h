#pragma once

#include <string>

#include "entry/SupervisorCode.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Sound;
}
namespace ui {
class InputField;
class Text;
}  // namespace ui

namespace entry {

/// The supervisor code panel's own behaviour, on its card: the code is shown as dots
/// until "Göster" is pressed; a code that does not open the data screen is answered in
/// Turkish on the panel, with a shake of the field and a sound; during the wait after
/// too many wrong codes the panel counts the seconds down.
class CodePanel : public engine::Component {
public:
    ui::InputField* field = nullptr;
    ui::Text* message = nullptr;      ///< the panel's answer to the last code
    ui::Text* toggleLabel = nullptr;  ///< the label of the show/hide button
    engine::Sound* wrongSound = nullptr;

    static constexpr const char* kWrong = "Kod yanlış. Yeniden deneyin.";
    static constexpr const char* kWaitEnded = "Şimdi yeniden deneyebilirsiniz.";
    static constexpr const char* kNotConfigured =
        "Gözetmen kodu ayarlanmamış, kayıtlar açılamaz. Ayrıntı günlük dosyasında.";
    static constexpr const char* kPlainCodeRefused =
        "Bu sitenin ayarlarında kod açık yazılmış. Sitede yalnızca kodun özeti (oyunlab hash-code) "
        "kabul edilir; kayıtlar açılamaz.";
    static constexpr const char* kShow = "Göster";
    static constexpr const char* kHide = "Gizle";
    static constexpr float kShakeSeconds = 0.45f;

    /// "Kod yanlış" and the rest: what the panel says about a verdict (nothing for Open
    /// and Empty).
    void tell(CodeVerdict verdict);
    /// The text of the countdown with `seconds` left.
    static std::string wait_text(double seconds);

    /// Shows the typed code as letters, or again as dots ("ToggleCodeShown").
    void ToggleCodeShown();

    const engine::Operations& operations() const override;

protected:
    void start() override;
    void update() override;

private:
    void say(const std::string& text);
    void shake();
    void move_shake(float dt);

    bool counting_down_ = false;
    float shake_left_ = 0;
    engine::Vec2 field_home_;
};

}  // namespace entry
