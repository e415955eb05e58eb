#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ui {

class Text;

/// A question only an adult answers, in front of what a young child must not do by chance
/// (consent, the supervisor code panel, quitting): "23 + 8 = ?", answered by touching the
/// two digits of the sum on a pad of pictured digits in a new order each time. Numbers and
/// order come from the game's seeded random. A right answer hides the gate and runs what it
/// guards; a wrong digit, or a touch anywhere beside the keys, closes the gate, so random
/// touches must hit the two right keys out of ten as the very next touches after opening it.
/// "Vazgeç" closes it.
///
/// Objects: "AdultGate" (the dimmed panel), "GateQuestion" (its text), "GateKey 0" to
/// "GateKey 9" (the keys, named by their digit), "GateClose".
class AdultGate : public engine::Component {
public:
    static constexpr int kKeys = 10;

    const engine::Operations& operations() const override;

    /// Shows the gate with a new question; a right answer runs `then`.
    void ask(std::function<void()> then);
    /// Same, running the named operation of `target` (checked when it runs).
    void ask(engine::Component& target, std::string operation);
    /// A click listener that asks first and runs the operation on a right answer.
    std::function<void()> guard(engine::Component& target, std::string operation);
    bool showing() const;
    /// The sum asked now.
    int answer() const { return answer_; }

    void press_key(int digit);
    void GateClose();

    // Wired by add_adult_gate.
    engine::GameObject* panel = nullptr;
    Text* question = nullptr;
    Text* typed = nullptr;
    std::array<engine::GameObject*, kKeys> keys{};

private:
    void new_question();
    void place_keys();
    std::function<void()> then_;
    std::string entered_;
    int answer_ = 0;
};

/// The gate on its own canvas above the scene's others (below the fades), hidden.
AdultGate& add_adult_gate(engine::Scene& scene);
/// The scene's gate, made on first use: one gate serves every guarded control of a scene.
AdultGate& adult_gate(engine::Scene& scene);

}  // namespace ui
