/*
 * Builds a hidden modal panel that asks for a sum and runs a stored callback once its digits have
 * been touched in order. Asking stores the callback, draws a new sum, shuffles the keys and only
 * then shows the panel. Each key touch is checked at once against the expected digits, and both a
 * wrong digit and a completed answer go through the same closing step, which forgets the callback.
 * The builder at the end wires the objects that the methods rely on, and the lookup reuses an
 * existing gate.
 */
#include "platform/ui/AdultGate.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {

constexpr Vec2 kKeySize{170, 150};
constexpr float kKeyGap = 24;
constexpr int kKeysPerRow = 5;

// Slots run left to right, five to a row, centred on the card. A row is 5 * 170 + 4 * 24 = 946
// wide, so slot 0 sits at x = -388 and slot 7 (row 1, column 2) at x = 0, y = -164.
Rect key_slot(int slot) {
    const int row = slot / kKeysPerRow, column = slot % kKeysPerRow;
    const float row_width = kKeysPerRow * kKeySize.x + (kKeysPerRow - 1) * kKeyGap;
    const float x = -row_width / 2 + kKeySize.x / 2 + column * (kKeySize.x + kKeyGap);
    const float y = 10 - row * (kKeySize.y + kKeyGap);
    return anchor_center({x, y}, kKeySize);
}

}  // namespace

const engine::Operations& AdultGate::operations() const {
    static const auto table = engine::Operations::of<AdultGate>("AdultGate", {{"GateClose", &AdultGate::GateClose}});
    return table;
}

// Replaces any callback still waiting, so only the latest request can run.
void AdultGate::ask(std::function<void()> then) {
    then_ = std::move(then);
    new_question();
    if (panel) panel->set_active(true);
}

// The target is held by reference and must outlive the wait for an answer.
void AdultGate::ask(engine::Component& target, std::string operation) {
    ask([&target, operation = std::move(operation)] { target.call(operation); });
}

// The listener keeps its own copy of the operation name, so it can be clicked repeatedly; the gate
// and the target must both outlive it.
std::function<void()> AdultGate::guard(engine::Component& target, std::string operation) {
    return [this, &target, operation = std::move(operation)] { ask(target, operation); };
}

bool AdultGate::showing() const {
    return panel && panel->active_self();
}

void AdultGate::new_question() {
    engine::Random& random = engine::current().random();
    // Two-digit sums, so an answer is two right keys in a row.
    const int a = random.range(11, 60), b = random.range(2, 10);
    answer_ = a + b;
    entered_.clear();
    if (question) question->text = std::to_string(a) + " + " + std::to_string(b) + " = ?";
    if (typed) typed->text.clear();
    place_keys();
}

void AdultGate::place_keys() {
    std::array<int, kKeys> order{};
    for (int i = 0; i < kKeys; ++i) order[i] = i;
    engine::Random& random = engine::current().random();
    // Swapping each place with one at or below it keeps every digit exactly once. The bound i + 1
    // lets a key stay where it is.
    for (int i = kKeys - 1; i > 0; --i) std::swap(order[i], order[random.range(0, i + 1)]);
    // Only positions change: each key object keeps its digit and its listener.
    for (int slot = 0; slot < kKeys; ++slot)
        if (engine::GameObject* key = keys[order[slot]])
            if (auto* rect = key->get<RectTransform>()) apply(*rect, key_slot(slot));
}

void AdultGate::press_key(int digit) {
    if (!showing()) return;
    entered_ += static_cast<char>('0' + digit);
    if (typed) typed->text = entered_;
    const std::string wanted = std::to_string(answer_);
    // Compares only the digits typed so far. For 31, "3" passes and waits, while "1" closes the
    // gate at once.
    if (wanted.compare(0, entered_.size(), entered_) != 0) {
        engine::log().line("adult gate: a wrong answer closed it");
        GateClose();
        return;
    }
    if (entered_.size() < wanted.size()) return;
    // Taken out before closing, because GateClose clears then_. Running it last lets the callback
    // open the gate again without that being undone.
    std::function<void()> then = std::move(then_);
    GateClose();
    engine::log().line("adult gate: answered");
    if (then) then();
}

void AdultGate::GateClose() {
    then_ = nullptr;
    entered_.clear();
    if (panel) panel->set_active(false);
}

AdultGate& add_adult_gate(engine::Scene& scene) {
    const Theme& t = theme();
    engine::GameObject& canvas_object = canvas(scene, "GateCanvas");
    canvas_object.get<Canvas>()->sort_order = 900;
    Image& shade = panel(scene, canvas_object, "AdultGate", stretch(), {0.10f, 0.15f, 0.30f, 0.75f});
    Image& card = panel(scene, shade.object(), "GateCard", anchor_center({}, {1100, 820}), t.panel, t.radius);
    card.drop_shadow = true;
    auto& gate = shade.object().add<AdultGate>();
    gate.panel = &shade.object();
    // A touch anywhere but a key closes the gate too: random touches must then land on the
    // two right keys as the very next touches after opening it, not any time they happen by.
    button_on(shade.object()).on_click(gate, "GateClose");
    button_on(card.object()).on_click(gate, "GateClose");
    Text& heading = text(scene, card.object(), "GateHeading", anchor_top({0, -30}, {1000, 90}),
                         "Yetişkin için: toplamı dokunarak yazın", t.body_size, t.purple);
    heading.bold = true;
    gate.question =
        &text(scene, card.object(), "GateQuestion", anchor_top({0, -130}, {600, 110}), "", t.title_size, t.text);
    gate.question->bold = true;
    Image& answer_box = panel(scene, card.object(), "GateTyped", anchor_top({330, -130}, {200, 110}), t.field,
                              t.radius * 0.6f);
    gate.typed = &text(scene, answer_box.object(), "GateTypedText", stretch(), "", t.title_size, t.blue);
    // Keys start in digit order; each question reshuffles them before the panel is shown.
    for (int digit = 0; digit < AdultGate::kKeys; ++digit) {
        Image& face = panel(scene, card.object(), "GateKey " + std::to_string(digit), key_slot(digit), t.blue,
                            t.radius);
        face.drop_shadow = true;
        Button& key = button_on(face.object());
        key.on_click([&gate, digit] { gate.press_key(digit); });
        Text& label = text(scene, face.object(), "Text", stretch(), std::to_string(digit), t.title_size * 1.2f,
                           t.on_colour);
        label.bold = true;
        label.shadow = true;
        gate.keys[digit] = &key.object();
    }
    // 124 units: 44 px even on a phone held sideways.
    button(scene, card.object(), "GateClose", anchor_bottom({0, 30}, {360, 124}), "Vazgeç", t.red)
        .on_click(gate, "GateClose");
    shade.object().set_active(false);
    return gate;
}

AdultGate& adult_gate(engine::Scene& scene) {
    // The name must match the one given to the shade in add_adult_gate, since the component sits
    // on that object.
    if (engine::GameObject* found = scene.find("AdultGate"))
        if (auto* gate = found->get<AdultGate>()) return *gate;
    return add_adult_gate(scene);
}

}  // namespace ui
