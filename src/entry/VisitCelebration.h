#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Sound;
}  // namespace engine
namespace presentation {
class Window_Confetti;
}
namespace ui {
class Text;
}

namespace entry {

/// A short celebration on the menu a child reaches after the fourth game of a visit:
/// confetti, applause and a praise card for a few seconds. It praises only the games the
/// child completed in the visit's record (a game left with no answer counts for the menus,
/// not for the praise): all four earn the card, the guide's voice and "Dört oyunu da
/// bitirdin!", one to three a card that names how many, none no celebration at all. It
/// never blocks a touch, so the child can go on at once.
class VisitCelebration : public engine::Component {
public:
    engine::GameObject* card = nullptr;  ///< the praise card, hidden until a visit ends
    ui::Text* subtitle = nullptr;        ///< the card's line saying how many games were completed
    presentation::Window_Confetti* confetti = nullptr;
    engine::Sound* applause = nullptr;
    engine::Sound* girlPraise = nullptr;  ///< said by the girl guide
    engine::Sound* boyPraise = nullptr;   ///< said by the boy guide

    static constexpr double kSeconds = 4;
    /// The name of the object that carries the news of a finished visit to the next scene.
    static constexpr const char* kNews = "VisitCompleted";

    /// Called as the visit ends, before the menu scene loads.
    static void announce();
    /// How many of the four games the newest record holds as completed.
    static int completed_games();
    /// The card's line for that many completed games (1 to 4).
    static std::string praise_for(int completed);
    /// Ends the celebration ("EndCelebration").
    void EndCelebration();

    const engine::Operations& operations() const override;

protected:
    void start() override;
};

}  // namespace entry
