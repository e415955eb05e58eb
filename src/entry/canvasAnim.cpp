/*
 * Leads a new child from policy consent through guide choice and registration to the menu. awake
 * opens the panels that the stored preferences call for; after that each control moves one step
 * on, and some steps schedule the next by name with invoke. Name and information wait in members
 * until the play button opens a record, since only then is the number known under which they are
 * stored. Which panels are active also serves as state: several methods test it to decide whether
 * they may act.
 */
#include "entry/canvasAnim.h"

#include "entry/ButtonCode.h"
#include "entry/LevelChanger.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "presentation/VideoManager.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoreData.h"
#include "research/Research.h"

namespace entry {

namespace {

constexpr const char* kOwner = "canvasAnim";

// An unset object is reported and skipped, so the remaining steps of the caller still run.
void set_shown(engine::GameObject* object, bool shown, const char* field) {
    if (!object) {
        engine::current().report_programming_error(std::string(kOwner) + ": the scene did not wire `" +
                                                   field + "`");
        return;
    }
    object->set_active(shown);
}

// A null object counts as not shown, without a report.
bool shown(const engine::GameObject* object) {
    return object && object->active_self();
}

const std::string& label_text(const ui::Text* label, const char* field) {
    // Static because a reference to it is returned: a local string would be gone before the caller
    // reads it.
    static const std::string empty;
    if (!label) {
        engine::current().report_programming_error(std::string(kOwner) + ": the scene did not wire `" +
                                                   field + "`");
        return empty;
    }
    return label->text;
}

void play(engine::Sound* sound) {
    if (sound) sound->play();
}
void stop(engine::Sound* sound) {
    if (sound) sound->stop();
}

}  // namespace

const engine::Operations& canvasAnim::operations() const {
    // The delayed methods are listed here too: InitialSpeech, ReturnToStart, PutInfo_Girl and
    // PutInfo_Boy must keep the same spelling in their invoke and cancel_invoke calls.
    static const auto table =
        engine::Operations::of<canvasAnim>("canvasAnim", {{"Policy", &canvasAnim::Policy},
                                                          {"PolicyAccepted", &canvasAnim::PolicyAccepted},
                                                          {"PolicyDeclined", &canvasAnim::PolicyDeclined},
                                                          {"ReturnToStart", &canvasAnim::ReturnToStart},
                                                          {"GirlClicked", &canvasAnim::GirlClicked},
                                                          {"BoyClicked", &canvasAnim::BoyClicked},
                                                          {"OnEnd", &canvasAnim::OnEnd},
                                                          {"AdditionalOnEnd", &canvasAnim::AdditionalOnEnd},
                                                          {"oynaTiklandi", &canvasAnim::oynaTiklandi},
                                                          {"GozetmenClick", &canvasAnim::GozetmenClick},
                                                          {"SifrePanelKapat", &canvasAnim::SifrePanelKapat},
                                                          {"OnEndSifre", &canvasAnim::OnEndSifre},
                                                          {"Scene360", &canvasAnim::Scene360},
                                                          {"OpenMatch", &canvasAnim::OpenMatch},
                                                          {"ExitButtonClick", &canvasAnim::ExitButtonClick},
                                                          {"ExitButtonClose", &canvasAnim::ExitButtonClose},
                                                          {"ExitApp", &canvasAnim::ExitApp},
                                                          {"InitialSpeech", &canvasAnim::InitialSpeech},
                                                          {"PutInfo_Girl", &canvasAnim::PutInfo_Girl},
                                                          {"PutInfo_Boy", &canvasAnim::PutInfo_Boy}});
    return table;
}

void canvasAnim::awake() {
    // Games left open by an earlier visit stay open, except the Emotions game.
    for (std::string_view flag : {records::key::ShapesBitti, records::key::CardBitti, records::key::Bitti360})
        engine::prefs().delete_key(flag);
    if (records::chosen_guide(engine::prefs()) == records::Guide::None)
        set_shown(GuidePanel, true, "GuidePanel");
    // "Policy" 1 left by an earlier run, by the device's consent or by other children's
    // consents is no consent for the child about to register here.
    if (engine::prefs().get_int(records::key::FirstScene) == 0 && research::consent_missing_for_next_child())
        engine::prefs().set_int(records::key::Policy, 0);
    if (engine::prefs().get_int(records::key::Policy) == 0) set_shown(policyPanel, true, "policyPanel");
}

void canvasAnim::Policy() {
    const auto address =
        engine::settings().require("info_page_url", engine::log(), "the information page is not opened");
    // Without a configured address nothing is opened.
    if (address) engine::open_url(*address);
}

void canvasAnim::PolicyAccepted() {
    if (shown(policyDeclined)) return;  // declined in the same frame: the answer stands
    // Only scheduled here: a guide chosen within this half second cancels it in choose_guide.
    invoke("InitialSpeech", kWelcomeDelay);
    engine::prefs().set_int(records::key::Policy, 1);
    // When and to which text the adult agreed, kept with every record opened from now on.
    research::record_consent();
    set_shown(policyPanel, false, "policyPanel");
}

void canvasAnim::PolicyDeclined() {
    if (!shown(policyPanel)) return;  // accepted in the same frame: the answer stands
    // Nothing of the child is kept: no record, no consent, no name in the log.
    engine::log().line("consent: the policy was declined; nothing was recorded");
    // policyPanel is left active. The notice itself is what makes a later PolicyAccepted return at
    // once.
    set_shown(policyDeclined, true, "policyDeclined");
    invoke("ReturnToStart", kDeclinedNotice);
}

void canvasAnim::ReturnToStart() {
    // Drops the delayed call that PolicyDeclined scheduled. If a control leads here earlier than
    // the 8 seconds, Entry is not loaded a second time by the timer.
    cancel_invoke("ReturnToStart");
    // Loading the scene anew lets awake ask for the policy again, as declining stored no consent.
    engine::current().load_scene("Entry");
}

void canvasAnim::InitialSpeech() {
    play(girlWelcomeSound);
}

void canvasAnim::GirlClicked() {
    choose_guide(records::Guide::Girl, girlClicked, "PutInfo_Girl");
}
void canvasAnim::BoyClicked() {
    choose_guide(records::Guide::Boy, boyClicked, "PutInfo_Boy");
}

void canvasAnim::choose_guide(records::Guide guide, engine::Sound* answer, const char* video_call) {
    // Both buttons are locked on the first choice, so a second tap can neither store the other
    // guide nor schedule a second video.
    for (ui::Button* button : {guideGirl, guideBoy})
        if (button) button->interactable = false;
    records::store_guide(engine::prefs(), guide);
    set_shown(GuidePanel, false, "GuidePanel");
    // A choice made before the welcome began answers it: the welcome is not spoken over the answer.
    cancel_invoke("InitialSpeech");
    // cancel_invoke covers a welcome still waiting, stop one already sounding. A choice 0.3
    // seconds after consent needs the first, a choice after 2 seconds the second.
    stop(girlWelcomeSound);
    play(answer);
    // video_call is a name from operations(), which runs one second later, after the answer has
    // begun.
    invoke(video_call, kGuideVideoDelay);
}

void canvasAnim::PutInfo_Girl() {
    start_guide_video("PlayVideo");
}
void canvasAnim::PutInfo_Boy() {
    start_guide_video("PlayVideoBoy");
}

// Runs a second after the choice, so the panel is tested now and not when the call was scheduled.
// GozetmenClick deals with a video that is already playing; this test deals with one that has yet
// to start.
void canvasAnim::start_guide_video(const char* routine) {
    // The supervisor opened the code panel in the meantime: the guide keeps quiet.
    if (shown(sifrePanel)) return;
    if (!videoManager) {
        engine::current().report_programming_error("canvasAnim: the scene did not wire `videoManager`");
        return;
    }
    videoManager->start_routine(routine);
}

void canvasAnim::OnEnd() {
    p_name = label_text(inputField, "inputField");
    // An empty name does not bring up the welcome, so a child without one is not led on to the
    // play step.
    if (p_name.empty()) return;
    engine::log().console_line("Ogrencinin Adı: " + p_name);
    if (welcomeText) welcomeText->text = "Hoş geldin, " + p_name + "!";
    // Showing this object is also the signal oynaTiklandi waits for before it opens a record.
    set_shown(welcome, true, "welcome");
    set_shown(isimGir, false, "isimGir");
}

// Unlike the name, the information may be empty; it is then stored as an empty text.
void canvasAnim::AdditionalOnEnd() {
    info = label_text(inputFieldInfo, "inputFieldInfo");
}

// Works in two stages. Until the welcome is shown, a press only opens the name panel; once OnEnd
// has shown it, a press opens the record, stores the registration and leaves for the menu.
void canvasAnim::oynaTiklandi() {
    if (!shown(welcome)) {
        set_shown(isimGir, true, "isimGir");
        return;
    }
    // Tested before the record is opened, so missing wiring does not leave a record with no
    // registration in it.
    if (!storeData || !changer) {
        engine::current().report_programming_error(
            "canvasAnim: the scene did not wire `storeData` and `changer`");
        return;
    }
    storeData->SessionCountPlus();
    // Read after SessionCountPlus, so that the four values below go under the record just opened
    // and not the one before it.
    const int n = engine::prefs().get_int(records::key::Session);
    AddName(n);
    AddInfo(n);
    AddSex(n);
    AddAge(n);
    changer->OynaClicked();
    // Marks the registration as done: awake resets Policy only while this is 0.
    engine::prefs().set_int(records::key::FirstScene, 1);
}

// The argument is the record number, as in the three methods below, whatever its name suggests. It
// becomes part of the key, which keeps the children's values apart.
void canvasAnim::AddName(int numberP) {
    engine::prefs().set_string(records::session_key(records::keys::player_name, numberP), p_name);
}

void canvasAnim::AddInfo(int infoP) {
    engine::prefs().set_string(records::session_key(records::keys::player_info, infoP), info);
}

void canvasAnim::AddSex(int sexP) {
    static const char* const kSexes[] = {"-", "Kız", "Erkek"};
    // The dropdown's options must stand in the order of kSexes: position 2 stores "Erkek". A
    // missing dropdown gives -1, and nothing is written.
    const int position = dSex ? dSex->value() : -1;
    if (position < 0 || position > 2) return;
    engine::prefs().set_string(records::session_key(records::keys::player_sex, sexP), kSexes[position]);
}

void canvasAnim::AddAge(int ageP) {
    const int position = dAge ? dAge->value() : -1;
    if (position < 0 || position > 11) return;
    // Position 0 means no answer. From there the age is the position plus 2: position 1 stores "3"
    // and position 11, the last one allowed, stores "13".
    const std::string age = position == 0 ? "-" : std::to_string(position + 2);
    engine::prefs().set_string(records::session_key(records::keys::player_age, ageP), age);
}

void canvasAnim::GozetmenClick() {
    set_shown(sifrePanel, true, "sifrePanel");
    set_shown(videoFrame, false, "videoFrame");
    // The panel is already open by now, so without a video manager only the silencing is left out.
    if (!videoManager) return;
    const records::Guide guide = records::chosen_guide(engine::prefs());
    // Each guide has its own audio source, and only the chosen guide's is stopped. Before a choice
    // there is nothing to stop.
    if (guide == records::Guide::Girl)
        stop(videoManager->audioSource);
    else if (guide == records::Guide::Boy)
        stop(videoManager->audioSourceBoy);
}

void canvasAnim::SifrePanelKapat() {
    set_shown(sifrePanel, false, "sifrePanel");
}

void canvasAnim::OnEndSifre() {
    // An unset label is reported and read as empty, which no verdict turns into Open, so the data
    // screen stays closed.
    sifre = label_text(inputSifre, "inputSifre");
    if (code_.try_code(sifre, inputSifre)) engine::current().load_scene("DataScene");
}

// This shortcut and OpenMatch only load their scene: neither opens a record nor stores the
// registration.
void canvasAnim::Scene360() {
    engine::current().load_scene("360");
}
void canvasAnim::OpenMatch() {
    engine::current().load_scene("Match");
}

void canvasAnim::ExitButtonClick() {
    show_exit_confirmation(Eexit, kOwner);
}
void canvasAnim::ExitButtonClose() {
    hide_exit_confirmation(Eexit, kOwner);
}
void canvasAnim::ExitApp() {
    quit_application();
}

}  // namespace entry
