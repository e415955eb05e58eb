/*
 * Answers a typed code on the panel and animates the answer over the following frames. tell picks
 * the message and starts the shake; update then moves the field and rewrites the countdown each
 * frame from the shared CodeAttempts, so panels agree on the time left.
 */
#include "entry/CodePanel.h"

#include <cmath>

#include "entry/CodeAttempts.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace entry {

const engine::Operations& CodePanel::operations() const {
    static const auto table =
        engine::Operations::of<CodePanel>("CodePanel", {{"ToggleCodeShown", &CodePanel::ToggleCodeShown}});
    return table;
}

std::string CodePanel::wait_text(double seconds) {
    // Rounding up keeps the text from showing 0 seconds while codes are still refused.
    const long long whole = static_cast<long long>(std::ceil(seconds));
    return "Çok fazla yanlış kod girildi. " + std::to_string(whole) + " saniye sonra yeniden deneyin.";
}

void CodePanel::start() {
    // wrongSound is not checked here because tell plays it only if it is wired.
    if (!field || !message || !toggleLabel)
        engine::current().report_programming_error(
            "CodePanel: the scene did not wire `field`, `message` and `toggleLabel`");
}

void CodePanel::say(const std::string& text) {
    if (message) message->text = text;
}

void CodePanel::tell(CodeVerdict verdict) {
    switch (verdict) {
        case CodeVerdict::Open:
        case CodeVerdict::Empty:
            return;
        case CodeVerdict::NotConfigured:
            say(engine::settings().plain_codes_refused() ? kPlainCodeRefused : kNotConfigured);
            return;
        case CodeVerdict::Wrong:
        case CodeVerdict::Waiting: {
            // Expects a wrong code to have been counted already: if that count started a wait, the
            // countdown is shown in place of kWrong.
            const double left = CodeAttempts::of_this_run().seconds_left();
            counting_down_ = left > 0;
            say(counting_down_ ? wait_text(left) : kWrong);
            shake();
            if (wrongSound) wrongSound->play();
            return;
        }
    }
}

void CodePanel::ToggleCodeShown() {
    if (!field || !field->text_component) return;
    ui::Text& code = *field->text_component;
    code.masked = !code.masked;
    if (toggleLabel) toggleLabel->text = code.masked ? kShow : kHide;
}

void CodePanel::shake() {
    auto* rect = field ? field->object().get<ui::RectTransform>() : nullptr;
    if (!rect) return;
    // The home position is taken only when no shake is running; taken in mid-swing, it would leave
    // the field displaced for good.
    if (shake_left_ <= 0) field_home_ = rect->anchored_position;
    shake_left_ = kShakeSeconds;
}

void CodePanel::move_shake(float dt) {
    auto* rect = field ? field->object().get<ui::RectTransform>() : nullptr;
    if (!rect || shake_left_ <= 0) return;
    // Clamped at zero so that the last step has a fade of 0 and puts the field exactly back home.
    // Halfway, with 0.225 s left, the fade is 0.5 and the swing reaches at most 14 units; at 9
    // swings a second the whole shake makes about four.
    shake_left_ = std::max(0.0f, shake_left_ - dt);
    // Side to side, dying away: the field itself says "no".
    const float fade = shake_left_ / kShakeSeconds;
    const float phase = (kShakeSeconds - shake_left_) * 2 * 3.14159265f * 9;
    rect->anchored_position = {field_home_.x + 28 * fade * std::sin(phase), field_home_.y};
}

void CodePanel::update() {
    move_shake(engine::delta_time());
    // Also on a panel opened during a wait that another panel started.
    const double left = CodeAttempts::of_this_run().seconds_left();
    if (left > 0) {
        counting_down_ = true;
        say(wait_text(left));
    } else if (counting_down_) {
        // Clearing the flag makes the end of the wait announced once, so later messages are not
        // overwritten on every frame.
        counting_down_ = false;
        say(kWaitEnded);
    }
}

}  // namespace entry
