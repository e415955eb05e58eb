/*
 * Shows how sending records to the study's server stands and lets an adult connect to it or ask
 * for a sync. Button presses only hand requests to the sync service; what became of them is read
 * back from its status, which refresh turns into the panel's text after a press and about twice a
 * second. A separate function adds a short sync line to a storage text.
 */
#include "reports/ServerPanel.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "research/SyncService.h"

namespace reports {

namespace {

// Text of blanks only becomes empty: the first erase gets npos and removes everything, then npos +
// 1 wraps to 0, which is harmless. " ab " gives "ab".
std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

}  // namespace

// Without a service or an enrolment the storage text comes back unchanged.
std::string with_sync_status(std::string storage) {
    research::SyncService* sync = research::sync_service();
    if (!sync) return storage;
    const research::SyncStatus status = sync->status();
    if (!status.enrolled) return storage;
    std::string line = "Sunucu: " + std::to_string(status.unsent_records) + " kayıt, " +
                       std::to_string(status.unsent_events) + " olay gönderilmedi";
    if (!status.failure.empty()) line += "; son gönderim olmadı: " + research::failure_text(status.failure);
    return storage.empty() ? line : storage + "\n" + line;
}

void ServerPanel::start() {
    // The settings may name the study's server; the adult then types only the code.
    if (addressField && addressField->text().empty())
        if (auto server = engine::settings().get("sync_server")) addressField->set_text(*server);
    refresh();
}

void ServerPanel::update() {
    since_refresh_ += engine::current().delta_time();
    // At 0.02 s a frame the text is rebuilt about every 25th frame.
    if (since_refresh_ < 0.5f) return;
    refresh();
}

// Restarts the half-second wait, whoever calls it. Lines are put in front one after another, so a
// typing problem ends up on top.
void ServerPanel::refresh() {
    since_refresh_ = 0;
    research::SyncService* sync = research::sync_service();
    const research::SyncStatus status = sync ? sync->status() : research::SyncStatus{};
    if (!statusText) return;
    std::string text = sync ? research::sync_status_text(status) : "Bu sürümde sunucuya gönderim yok.";
    if (status.enrolled) text = "Sunucu: " + status.server + "\n" + text;
    if (!typed_problem_.empty()) text = typed_problem_ + "\n" + text;
    statusText->text = text;
}

void ServerPanel::OpenServerPanel() {
    if (panel) panel->set_active(true);
    refresh();
}

void ServerPanel::CloseServerPanel() {
    if (panel) panel->set_active(false);
}

void ServerPanel::ConnectToServer() {
    research::SyncService* sync = research::sync_service();
    const std::string address = addressField ? trimmed(addressField->text()) : std::string();
    const std::string code = codeField ? trimmed(codeField->text()) : std::string();
    // Cleared first, so an earlier complaint does not outlive a corrected entry.
    typed_problem_.clear();
    if (address.empty() || code.empty())
        typed_problem_ = "Sunucu adresini ve bağlantı kodunu yazın.";
    else if (sync)
        sync->request_enrolment(address, code);
    refresh();
}

void ServerPanel::SyncNow() {
    typed_problem_.clear();
    if (auto* sync = research::sync_service()) sync->request_sync();
    refresh();
}

const engine::Operations& ServerPanel::operations() const {
    static const auto table = engine::Operations::of<ServerPanel>(
        "ServerPanel", {{"OpenServerPanel", &ServerPanel::OpenServerPanel},
                        {"CloseServerPanel", &ServerPanel::CloseServerPanel},
                        {"ConnectToServer", &ServerPanel::ConnectToServer},
                        {"SyncNow", &ServerPanel::SyncNow}});
    return table;
}

}  // namespace reports
