/*
 * Every opening goes through the same two labels and one panel, so showing a record or a full text
 * replaces whatever was shown before. The record path reads the store on each call, while the
 * other path takes its text from the caller. A label or panel left null is skipped.
 */
#include "reports/RecordDetails.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "records/RecordSchema.h"

namespace reports {

void RecordDetails::start() {
    CloseRecordDetails();
}

void RecordDetails::ShowRecordDetails(std::int32_t session) {
    // Record numbers start at 1, and 0 stands for a row that shows no record, so such a row opens
    // nothing.
    if (session < 1) return;
    const engine::PrefsStore& prefs = engine::prefs();
    const std::string name = prefs.get_string(records::session_key(records::keys::player_name, session));
    const std::string info = prefs.get_string(records::session_key(records::keys::player_info, session));
    if (nameText) nameText->text = std::to_string(session) + ". " + name;
    if (infoText) infoText->text = info.empty() ? std::string("(not yok)") : info;
    if (detailsPanel) detailsPanel->set_active(true);
}

void RecordDetails::ShowFullText(const std::string& heading, const std::string& text) {
    // With nothing to show, a panel that is already open stays open with its old texts.
    if (text.empty()) return;
    if (nameText) nameText->text = heading;
    if (infoText) infoText->text = text;
    if (detailsPanel) detailsPanel->set_active(true);
}

void RecordDetails::CloseRecordDetails() {
    if (detailsPanel) detailsPanel->set_active(false);
}

const engine::Operations& RecordDetails::operations() const {
    static const auto table = engine::Operations::of<RecordDetails>(
        "RecordDetails", {{"CloseRecordDetails", &RecordDetails::CloseRecordDetails}});
    return table;
}

}  // namespace reports
