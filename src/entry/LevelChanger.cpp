/*
 * Takes a game button through three steps: open a session record, set the animator trigger of that
 * game's fade, and load the scene when the matching completion operation runs. The click methods
 * do the first two, and nothing in this class calls the completion operations directly. The play
 * button follows the same path without opening a record.
 */
#include "entry/LevelChanger.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "records/StoreData.h"

namespace entry {

const engine::Operations& LevelChanger::operations() const {
    // The completion operations are listed beside the buttons so that they too can be reached by
    // name.
    static const auto table = engine::Operations::of<LevelChanger>(
        "LevelChanger", {{"MatchClick", &LevelChanger::MatchClick},
                         {"arrowClick", &LevelChanger::arrowClick},
                         {"Click360", &LevelChanger::Click360},
                         {"ClickEmotions", &LevelChanger::ClickEmotions},
                         {"OynaClicked", &LevelChanger::OynaClicked},
                         {"FadeToMatch", &LevelChanger::FadeToMatch},
                         {"FadeToLevel", &LevelChanger::FadeToLevel},
                         {"FadeTo360", &LevelChanger::FadeTo360},
                         {"FadeToEmotions", &LevelChanger::FadeToEmotions},
                         {"FadeToEntryOne", &LevelChanger::FadeToEntryOne},
                         {"OnFadeCompleteMatch", &LevelChanger::OnFadeCompleteMatch},
                         {"OnFadeComplete", &LevelChanger::OnFadeComplete},
                         {"OnFadeComplete360", &LevelChanger::OnFadeComplete360},
                         {"OnFadeCompleteEmotions", &LevelChanger::OnFadeCompleteEmotions},
                         {"OnFadeCompleteToEntryOne", &LevelChanger::OnFadeCompleteToEntryOne}});
    return table;
}

// A missing store is reported and the caller goes on, so the game can still be played but no
// record is opened by this click.
void LevelChanger::open_record() {
    if (!storeData) {
        engine::current().report_programming_error("LevelChanger: the scene did not wire `storeData`");
        return;
    }
    storeData->SamePlayerSessionCountPlus();
}

// Without an animator no fade starts, and this class has no timed load to fall back on, unlike
// GameMenu::fade_then.
void LevelChanger::set_trigger(const char* trigger) {
    if (!animator) {
        engine::current().report_programming_error("LevelChanger: the scene did not wire `animator`");
        return;
    }
    animator->set_trigger(trigger);
}

// The record is opened before the fade, so it exists by the time the game's scene loads.
void LevelChanger::MatchClick() {
    open_record();
    FadeToMatch();
}
void LevelChanger::arrowClick() {
    open_record();
    FadeToLevel();
}
void LevelChanger::Click360() {
    open_record();
    FadeTo360();
}
void LevelChanger::ClickEmotions() {
    open_record();
    FadeToEmotions();
}
// No record is opened here, as this leads to a menu and not to a game.
void LevelChanger::OynaClicked() {
    FadeToEntryOne();
}

void LevelChanger::FadeToMatch() {
    set_trigger("FadeOutMatch");
}
void LevelChanger::FadeToLevel() {
    set_trigger("FadeOut");
}
void LevelChanger::FadeTo360() {
    set_trigger("FadeOut360");
}
void LevelChanger::FadeToEmotions() {
    set_trigger("FadeOutEmotions");
}
void LevelChanger::FadeToEntryOne() {
    set_trigger("FadeOutEntryOne");
}

void LevelChanger::OnFadeCompleteMatch() {
    engine::current().load_scene("Match");
}
// The plain name belongs to the Cards game: arrowClick, FadeToLevel and trigger "FadeOut" end
// here.
void LevelChanger::OnFadeComplete() {
    engine::current().load_scene("Cards 1");
}
void LevelChanger::OnFadeComplete360() {
    engine::current().load_scene("360");
}
void LevelChanger::OnFadeCompleteEmotions() {
    engine::current().load_scene("Emotions");
}
// Despite "EntryOne" in the name, the scene loaded is "Entry 2".
void LevelChanger::OnFadeCompleteToEntryOne() {
    engine::current().load_scene("Entry 2");
}

}  // namespace entry
