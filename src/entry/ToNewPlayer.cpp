/*
 * Works the menu panels that lead a registered child's device to a new registration or to the data
 * screen. Controls reach the methods by name through the operations table. Both code operations
 * end in open_data_screen_if_accepted, which loads the scene only when SupervisorCode accepts the
 * text.
 */
#include "entry/ToNewPlayer.h"

#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "research/Research.h"

namespace entry {

namespace {

// A panel the scene left unset is reported under its field name and skipped, so a caller with two
// panels still switches the other.
void set_shown(engine::GameObject* panel, bool shown, const char* field) {
    if (!panel) {
        engine::current().report_programming_error(std::string("ToNewPlayer: the scene did not wire `") +
                                                   field + "`");
        return;
    }
    panel->set_active(shown);
}

}  // namespace

const engine::Operations& ToNewPlayer::operations() const {
    static const auto table = engine::Operations::of<ToNewPlayer>(
        "ToNewPlayer", {{"NewPlayerPanelOpen", &ToNewPlayer::NewPlayerPanelOpen},
                        {"NewPlayerPanelClose", &ToNewPlayer::NewPlayerPanelClose},
                        {"OpenNewPlayerScene", &ToNewPlayer::OpenNewPlayerScene},
                        {"AnketPanelOpen", &ToNewPlayer::AnketPanelOpen},
                        {"AnketPanelClose", &ToNewPlayer::AnketPanelClose},
                        {"SifrePanelOpen", &ToNewPlayer::SifrePanelOpen},
                        {"SifrePanelClose", &ToNewPlayer::SifrePanelClose},
                        {"OnEndSifre", &ToNewPlayer::OnEndSifre},
                        {"AnketScene", &ToNewPlayer::AnketScene}});
    return table;
}

void ToNewPlayer::NewPlayerPanelOpen() {
    set_shown(newPlayerPanel, true, "newPlayerPanel");
}
void ToNewPlayer::NewPlayerPanelClose() {
    set_shown(newPlayerPanel, false, "newPlayerPanel");
}

void ToNewPlayer::OpenNewPlayerScene() {
    // These values are stored before the load because canvasAnim::awake reads them: no guide makes
    // it show the guide panel, and Policy 0 the policy panel.
    engine::prefs().set_int(records::key::FirstScene, 0);
    records::store_guide(engine::prefs(), records::Guide::None);
    // The entry screen then asks the new child's adult for the policy before the guide.
    if (research::consent_per_child()) engine::prefs().set_int(records::key::Policy, 0);
    engine::current().load_scene("Entry");
}

void ToNewPlayer::AnketPanelOpen() {
    set_shown(anketPanel, true, "anketPanel");
}
void ToNewPlayer::AnketPanelClose() {
    set_shown(anketPanel, false, "anketPanel");
}
void ToNewPlayer::SifrePanelOpen() {
    set_shown(sifrePanel, true, "sifrePanel");
}

void ToNewPlayer::SifrePanelClose() {
    set_shown(sifrePanel, false, "sifrePanel");
    set_shown(anketPanel, false, "anketPanel");
}

void ToNewPlayer::OnEndSifre() {
    // sifre holds its own copy of the text, so it keeps the typed code when a refused try empties
    // the field.
    sifre = inputSifre ? inputSifre->text : std::string();
    open_data_screen_if_accepted(sifre);
}

void ToNewPlayer::AnketScene() {
    open_data_screen_if_accepted(inputSifre ? inputSifre->text : std::string());
}

void ToNewPlayer::open_data_screen_if_accepted(const std::string& code) {
    // Checked before try_code, so a missing label is reported and never judged as an attempt. Both
    // callers pass an empty code in that case and rely on this test.
    if (!inputSifre) {
        engine::current().report_programming_error("ToNewPlayer: the scene did not wire `inputSifre`");
        return;
    }
    // code_ lives as long as this component, so the notice about missing codes is logged once for
    // both operations.
    if (code_.try_code(code, inputSifre)) engine::current().load_scene("DataScene");
}

}  // namespace entry
