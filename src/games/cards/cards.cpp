/*
 * Runs a three-phase card show on named timers. start() schedules FirstPhase, and each phase
 * slides its group in and schedules its own spin, sound and live choices. A touch on FirstClick or
 * SecondClick advances phase_, sends the group away, swaps the panels and schedules the next
 * phase. phase_ is the shared state: it refuses clicks meant for another phase and tells
 * ChoicesLive which group to open.
 */
#include "games/cards/cards.h"

#include "games/cards/CardMotion.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace games::cards {

namespace {

// Left of the widest screen (21:9) with the whole stack and its shadows.
constexpr engine::Vec3 kSentAway{-43, 1, -2};
// Each delay counts from the step that schedules it. The first phase begins 1 second after start,
// spins at 2.7 and sounds at 4. A later phase begins 1.7 seconds after the touch, spins at 3.4 and
// sounds at 3.7.
constexpr double kFirstPhaseAt = 1;
constexpr double kSpinAfter = 1.7;
constexpr double kNextPhaseAfter = 1.7;
constexpr double kFirstSoundAfter = 3;
constexpr double kLaterSoundAfter = 2;

void show(engine::GameObject* object, bool shown) {
    if (object) object->set_active(shown);
}

void spin_all(std::initializer_list<engine::GameObject*> group) {
    for (engine::GameObject* card : group) motion::spin(card);
}

/// Makes the touch areas on a group's cards live or not.
void set_choices_live(engine::GameObject* group, bool live) {
    if (!group) return;
    // An object without a button is passed over but its children are still visited, so a button at
    // any depth of the group is switched.
    if (auto* button = group->get<ui::Button>()) button->interactable = live;
    for (engine::Transform* child : group->transform().children()) set_choices_live(&child->object(), live);
}

void play(engine::Sound* sound) {
    if (sound) sound->play();
}

void stop(engine::Sound* sound) {
    if (sound) sound->stop();
}

}  // namespace

const engine::Operations& cards::operations() const {
    // Timed steps are named by string in invoke and cancel_invoke, and each of those names has an
    // entry here. Keep the spellings the same when renaming a step.
    static const auto table = engine::Operations::of<cards>("cards", {{"FirstClick", &cards::FirstClick},
                                                                      {"SecondClick", &cards::SecondClick},
                                                                      {"GoEntry", &cards::GoEntry},
                                                                      {"Reload", &cards::Reload},
                                                                      {"WrongClick", &cards::WrongClick},
                                                                      {"FirstPhase", &cards::FirstPhase},
                                                                      {"SecondPhase", &cards::SecondPhase},
                                                                      {"ThirdPhase", &cards::ThirdPhase},
                                                                      {"Rotator1", &cards::Rotator1},
                                                                      {"Rotator2", &cards::Rotator2},
                                                                      {"Rotator3", &cards::Rotator3},
                                                                      {"FirstSound", &cards::FirstSound},
                                                                      {"SecondSound", &cards::SecondSound},
                                                                      {"ThirdSound", &cards::ThirdSound},
                                                                      {"ChoicesLive", &cards::ChoicesLive}});
    return table;
}

void cards::start() {
    // Every group starts with dead touch areas, so cards cannot be chosen before they have slid
    // in; ChoicesLive opens one group at a time.
    for (engine::GameObject* group : {grup1, grup2, grup3}) set_choices_live(group, false);
    show(panel1, true);
    invoke("FirstPhase", kFirstPhaseAt);
}

void cards::FirstPhase() {
    motion::slide(grup1, motion::kShown);
    invoke("Rotator1", kSpinAfter);
    invoke("FirstSound", kFirstSoundAfter);
    invoke("ChoicesLive", motion::kSlideSeconds);
}

void cards::SecondPhase() {
    motion::slide(grup2, motion::kShown);
    invoke("Rotator2", kSpinAfter);
    invoke("SecondSound", kLaterSoundAfter);
    invoke("ChoicesLive", motion::kSlideSeconds);
    // The first group can be hidden only now: FirstClick started its slide 1.7 seconds earlier,
    // and hiding it there would have cut the departure from view.
    show(grup1, false);
}

void cards::ThirdPhase() {
    motion::slide(grup3, motion::kShown);
    invoke("Rotator3", kSpinAfter);
    invoke("ThirdSound", kLaterSoundAfter);
    invoke("ChoicesLive", motion::kSlideSeconds);
    // Unlike grup1, which is only hidden, this group is destroyed, so nothing may use grup2 after
    // this step. The ChoicesLive scheduled above does not, because phase_ is already 3 and it
    // picks grup3.
    if (grup2) engine::current().destroy(*grup2);
}

void cards::Rotator1() {
    spin_all({altObje1_1, altObje1_2, altObje1_3, altObje1_4});
}
void cards::Rotator2() {
    spin_all({altObje2_1, altObje2_2, altObje2_3, altObje2_4});
}
void cards::Rotator3() {
    spin_all({altObje3_1, altObje3_2, altObje3_3, altObje3_4});
}

void cards::ChoicesLive() {
    set_choices_live(phase_ == 1 ? grup1 : phase_ == 2 ? grup2 : grup3, true);
}

void cards::FirstSound() {
    play(vapur);
}
void cards::SecondSound() {
    play(mo);
}
void cards::ThirdSound() {
    play(flut);
}

void cards::FirstClick() {
    if (phase_ != 1) return;  // a second touch in the same frame
    // Advanced at the touch, not when SecondPhase runs 1.7 seconds later, so a repeated touch is
    // refused at once and the ChoicesLive that SecondPhase schedules finds grup2.
    phase_ = 2;
    set_choices_live(grup1, false);
    cancel_invoke("FirstSound");  // the question answered is not asked afterwards
    motion::slide(grup1, kSentAway);
    invoke("SecondPhase", kNextPhaseAfter);
    // Cancelling the timer covers a sound that has not begun; this covers one that is already
    // playing.
    stop(vapur);
    show(panel1, false);
    show(panel2, true);
}

void cards::SecondClick() {
    // Refuses a repeated touch, and also a touch that comes while the first phase is still on.
    if (phase_ != 2) return;
    phase_ = 3;
    set_choices_live(grup2, false);
    cancel_invoke("SecondSound");
    motion::slide(grup2, kSentAway);
    invoke("ThirdPhase", kNextPhaseAfter);
    stop(mo);
    show(panel2, false);
    show(panel3, true);
}

void cards::GoEntry() {
    engine::current().load_scene("Entry");
}

void cards::Reload() {
    engine::current().load_scene("Cards 1");
}

void cards::WrongClick() {}

}  // namespace games::cards
