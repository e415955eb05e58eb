#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Animator;
}

namespace entry {

/// Scene changer of the menu shown right after registration ("Entry 2"): the same game
/// buttons and fades as LevelChanger, but it never opens a session record, since the
/// play button already opened this visit's record.
class LevelChangerByPass : public engine::Component {
public:
    engine::Animator* animator = nullptr;

    void MatchClick() { FadeToMatch(); }
    void arrowClick() { FadeToLevel(); }
    void Click360() { FadeTo360(); }
    void ClickEmotions() { FadeToEmotions(); }
    void FadeToMatch();
    void FadeToLevel();
    void FadeTo360();
    void FadeToEmotions();
    void OnFadeCompleteMatch();
    void OnFadeComplete();
    void OnFadeComplete360();
    void OnFadeCompleteEmotions();

    const engine::Operations& operations() const override;

private:
    void set_trigger(const char* trigger);
};

}  // namespace entry
