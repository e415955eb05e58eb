/*
 * Prepares what the sync command and the background worker both hand to a SyncSession: its
 * settings and the function that withdraws a participant on this device.
 */
#include "app/SyncRunner.h"

#include "app/Runtime.h"
#include "app/WithdrawCommand.h"
#include "research/DamagedCopies.h"
#include "research/ParticipantId.h"
#include "research/Withdrawal.h"

namespace app {

research::SyncSettings sync_settings(const Runtime& runtime) {
    research::SyncSettings settings;
    settings.app_version = OYUNLAB_VERSION;
    if (auto ca = runtime.settings.get("sync_ca_file")) {
        settings.ca_file = *ca;
        // With a data folder /data, "ca.pem" becomes /data/ca.pem; an absolute path is kept.
        if (settings.ca_file.is_relative()) settings.ca_file = runtime.data_folder / settings.ca_file;
    }
    return settings;
}

research::RunWithdrawal withdrawal_runner(Runtime& runtime) {
    // Holds the runtime by reference, so the runtime must outlive the returned function. An empty
    // result means the withdrawal failed, as distinct from false, nothing held here.
    return [&runtime](const std::string& participant) -> std::optional<bool> {
        const auto id = research::written_participant_id(participant);
        const bool held = research::holds_participant(*runtime.prefs, participant) ||
                          (id && research::damaged_copies_hold(runtime.data_folder, *id));
        if (!held) return false;
        if (withdraw(*runtime.prefs, participant, runtime.log) != 0) return std::nullopt;
        return true;
    };
}

}  // namespace app
