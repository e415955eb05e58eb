#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Sound;
}  // namespace engine

namespace games::cards {

/// A fixed three-phase card show: each phase slides its group of four cards in, spins
/// them, plays its sound and has its panel on screen. FirstClick and SecondClick send the
/// group away and start the next phase; phase 3 stays until GoEntry or Reload. It records
/// nothing and uses no preference key.
class cards : public engine::Component {
public:
    engine::GameObject* grup1 = nullptr;
    engine::GameObject* grup2 = nullptr;
    engine::GameObject* grup3 = nullptr;
    engine::GameObject* altObje1_1 = nullptr;
    engine::GameObject* altObje1_2 = nullptr;
    engine::GameObject* altObje1_3 = nullptr;
    engine::GameObject* altObje1_4 = nullptr;
    engine::GameObject* altObje2_1 = nullptr;
    engine::GameObject* altObje2_2 = nullptr;
    engine::GameObject* altObje2_3 = nullptr;
    engine::GameObject* altObje2_4 = nullptr;
    engine::GameObject* altObje3_1 = nullptr;
    engine::GameObject* altObje3_2 = nullptr;
    engine::GameObject* altObje3_3 = nullptr;
    engine::GameObject* altObje3_4 = nullptr;
    engine::Sound* vapur = nullptr;
    engine::Sound* mo = nullptr;
    engine::Sound* flut = nullptr;
    engine::GameObject* panel1 = nullptr;
    engine::GameObject* panel2 = nullptr;
    engine::GameObject* panel3 = nullptr;

    void FirstClick();
    void SecondClick();
    void GoEntry();
    void Reload();
    /// Does nothing: for the wrong choices of the panels.
    void WrongClick();

    void FirstPhase();
    void SecondPhase();
    void ThirdPhase();
    void Rotator1();
    void Rotator2();
    void Rotator3();
    void FirstSound();
    void SecondSound();
    void ThirdSound();
    /// The cards of the present phase's group have arrived: their touch areas go live.
    void ChoicesLive();

    const engine::Operations& operations() const override;

protected:
    void start() override;

private:
    int phase_ = 1;
};

}  // namespace games::cards
