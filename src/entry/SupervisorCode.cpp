/*
 * Decides whether a typed supervisor code opens the data screen. try_code asks judge for a
 * verdict; an accepted code gets a pass, and any other verdict is passed to the panel above the
 * field. The order of tests in judge decides what counts as a try, and the tries themselves are
 * kept in CodeAttempts.
 */
#include "entry/SupervisorCode.h"

#include <algorithm>

#include "entry/CodeAttempts.h"
#include "entry/CodePanel.h"
#include "entry/SupervisorPass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/CodeHash.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace entry {

namespace {

std::vector<std::string> configured_codes() {
    std::vector<std::string> codes = engine::settings().list("supervisor_codes");
    // An empty text in the list would let an empty field in.
    std::erase(codes, std::string());
    return codes;
}

// Climbs from the label through its parents and returns the first CodePanel met, so the nearest
// one wins. A null label or a chain without a panel gives null.
CodePanel* panel_of(ui::Text* code_label) {
    for (engine::Transform* at = code_label ? &code_label->object().transform() : nullptr; at;
         at = at->parent())
        if (CodePanel* panel = at->object().get<CodePanel>()) return panel;
    return nullptr;
}

}  // namespace

CodeVerdict SupervisorCode::judge(const std::string& code) {
    const std::vector<std::string> codes = configured_codes();
    if (codes.empty()) {
        const auto& file = engine::settings().file();
        const std::string where = file.empty() ? std::string(engine::Settings::kFileName) : file.string();
        if (!told_missing_)
            engine::log().line("supervisor code: no code is configured (supervisor_codes in " + where +
                               ", absent, empty or refused); the data screen stays closed");
        told_missing_ = true;
        return CodeVerdict::NotConfigured;
    }
    // Tested before the wait, so an empty field during a wait is neither a refusal nor a wrong
    // code.
    if (code.empty()) return CodeVerdict::Empty;
    CodeAttempts& attempts = CodeAttempts::of_this_run();
    // During the wait the code is not compared at all: even a right one gets Waiting.
    if (attempts.seconds_left() > 0) {
        attempts.refuse_during_wait();
        return CodeVerdict::Waiting;
    }
    if (!matches_a_configured_code(code)) {
        attempts.count_wrong();
        return CodeVerdict::Wrong;
    }
    attempts.count_right();
    return CodeVerdict::Open;
}

bool SupervisorCode::matches_a_configured_code(const std::string& code) {
    const std::vector<std::string> codes = configured_codes();
    // Every stored code is tried, so that the time taken does not tell which one matched.
    bool found = false;
    // The call stands left of ||, so it runs on each pass; with found first, the comparing would
    // stop after a match.
    for (const std::string& stored : codes) found = engine::code_hash::matches(code, stored) || found;
    return found;
}

bool SupervisorCode::try_code(const std::string& code, ui::Text* code_label) {
    const CodeVerdict verdict = judge(code);
    if (verdict == CodeVerdict::Open) {
        // Granted before returning, because the caller loads the scene as soon as it sees true.
        grant_supervisor_pass();
        return true;
    }
    if (verdict != CodeVerdict::Empty) retry(code_label);
    if (CodePanel* panel = panel_of(code_label)) panel->tell(verdict);
    return false;
}

void SupervisorCode::retry(ui::Text* code_label) {
    if (!code_label || code_label->text.empty()) return;
    // The input field is looked for on the label's direct parent only.
    engine::Transform* box = code_label->object().transform().parent();
    ui::InputField* field = box ? box->object().get<ui::InputField>() : nullptr;
    if (!field) return;
    field->set_text({});
    // A field on a hidden panel is emptied but does not take the focus.
    if (field->object().active_in_hierarchy()) field->activate();
}

}  // namespace entry
