/*
 * Spawns and moves coloured pieces frame by frame. Each update first advances the pieces already
 * in the list and drops those that fell out, then counts the spawn timer down and adds a batch
 * when it runs out. Clearing the flag stops only new pieces; those already falling go on until
 * they pass the lower limit.
 */
#include "presentation/Window_Confetti.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/services/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace presentation {

Window_Confetti::Confetti::Confetti(const engine::ObjectTemplate& pfConfetti, engine::Transform& container,
                                    engine::Vec2 anchored_position, engine::Color color, float minimum_y)
    : anchoredPosition(anchored_position), minimumY(minimum_y) {
    engine::Engine& e = engine::current();
    engine::GameObject& piece = e.instantiate(pfConfetti, container);
    transform = &piece.transform();
    // Used without a check, so the template must carry a RectTransform; the Image further down may
    // be missing.
    rectTransform = piece.get<ui::RectTransform>();
    rectTransform->anchored_position = anchoredPosition;
    // The random draws keep this order: size, angle, spin speed, spin sign, fall speed.
    auto& random = e.random();
    const float size = random.range(1.8f, 4.2f);
    rectTransform->size_delta = rectTransform->size_delta * size;
    euler = {0, 0, random.range(0.0f, 360.0f)};
    eulerSpeed = random.range(100.0f, 200.0f);
    if (random.range(0, 2) == 1) eulerSpeed = -eulerSpeed;
    transform->local_euler = euler;
    moveAmount = {0, random.range(-650.0f, -450.0f)};
    if (auto* image = piece.get<ui::Image>()) image->color = color;
}

bool Window_Confetti::Confetti::Update() {
    const float dt = engine::delta_time();
    anchoredPosition += moveAmount * dt;
    rectTransform->anchored_position = anchoredPosition;
    euler.z += eulerSpeed * dt;
    transform->local_euler = euler;
    if (anchoredPosition.y < minimumY) {
        // Only the on-screen object goes here. On true the caller must erase the list entry, since
        // its pointers no longer have an object to move.
        engine::current().destroy(transform->object());
        return true;
    }
    return false;
}

void Window_Confetti::awake() {
    confettiList.clear();
    Yeah = false;
}

void Window_Confetti::update() {
    // Walk a copy, since pieces leave the list during the walk.
    std::vector<Confetti*> pieces;
    pieces.reserve(confettiList.size());
    for (auto& piece : confettiList) pieces.push_back(piece.get());
    for (Confetti* piece : pieces)
        if (piece->Update())
            std::erase_if(confettiList, [piece](const auto& owned) { return owned.get() == piece; });

    // With 0.010 s left and a 0.050 s frame, the timer goes to -0.040 and then to -0.007, so the
    // next frame spawns again; one frame adds one batch at most.
    spawnTimer -= engine::delta_time();
    if (spawnTimer > 0) return;
    // The period is added to what is left, so long frames are paid back by later ones.
    spawnTimer += SPAWN_TIMER_MAX;
    // Drawn before the flag is tested, so the random sequence advances in idle periods too.
    const int count = engine::random().range(1, 4);
    if (!Yeah) return;
    for (int i = 0; i < count; ++i) SpawnConfetti();
}

void Window_Confetti::SpawnConfetti() {
    if (!pfConfetti || colorArray.empty()) {
        engine::current().report_programming_error(
            "Window_Confetti: the scene must give `pfConfetti` and colours");
        return;
    }
    const engine::Vec2 size = object().get<ui::RectTransform>()->size();
    auto& random = engine::random();
    // On a rectangle of 800 by 600, x lies between -400 and 400, y starts at 300 and the piece
    // ends below -300.
    const engine::Vec2 position{random.range(-size.x / 2, size.x / 2), size.y / 2};
    const engine::Color color =
        colorArray[static_cast<std::size_t>(random.range(0, static_cast<int>(colorArray.size())))];
    confettiList.push_back(
        std::make_unique<Confetti>(*pfConfetti, transform(), position, color, -size.y / 2));
}

}  // namespace presentation
