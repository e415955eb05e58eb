#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Animator;
}
namespace records {
class StoreData;
}

namespace entry {

/// Scene changer of a registered child's menu ("Entry 1") and of the entry scene's play
/// button: each game button opens a new session record for the same child, then fades
/// out; the end of the fade loads the game.
class LevelChanger : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    records::StoreData* storeData = nullptr;

    // Buttons.
    void MatchClick();
    void arrowClick();
    void Click360();
    void ClickEmotions();
    void OynaClicked();
    // Fades: each sets its trigger.
    void FadeToMatch();
    void FadeToLevel();
    void FadeTo360();
    void FadeToEmotions();
    void FadeToEntryOne();
    // Ends of the fades: each loads its scene.
    void OnFadeCompleteMatch();
    void OnFadeComplete();
    void OnFadeComplete360();
    void OnFadeCompleteEmotions();
    void OnFadeCompleteToEntryOne();

    const engine::Operations& operations() const override;

private:
    void open_record();
    void set_trigger(const char* trigger);
};

}  // namespace entry
