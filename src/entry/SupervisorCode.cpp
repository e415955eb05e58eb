/*
 * Checks a typed code against the configured list and readies the field for another try. Callers
 * run accepts first, then load the data screen on true or call retry with the code's label on
 * false.
 */
#include "entry/SupervisorCode.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace entry {

bool SupervisorCode::accepts(const std::string& code) {
    std::vector<std::string> codes = engine::settings().list("supervisor_codes");
    // An empty text in the list would let an empty field in.
    std::erase(codes, std::string());
    // Tested after the erase, so a list holding nothing but empty texts counts as not configured.
    if (codes.empty()) {
        const auto& file = engine::settings().file();
        const std::string where = file.empty() ? std::string(engine::Settings::kFileName) : file.string();
        if (!told_missing_)
            engine::log().line("supervisor code: no code is configured (supervisor_codes in " + where +
                               "); the data screen stays closed");
        told_missing_ = true;
        return false;
    }
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void SupervisorCode::retry(ui::Text* code_label) {
    if (!code_label || code_label->text.empty()) return;
    // The label is expected directly under its input field, so the field is looked for on the
    // parent object.
    engine::Transform* box = code_label->object().transform().parent();
    ui::InputField* field = box ? box->object().get<ui::InputField>() : nullptr;
    if (!field) return;
    field->set_text({});
    // A field on a closed panel is emptied but not activated.
    if (field->object().active_in_hierarchy()) field->activate();
}

}  // namespace entry
