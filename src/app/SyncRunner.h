#pragma once

#include "research/SyncSession.h"

namespace app {

struct Runtime;

/// The sync's settings from the run's settings (sync_ca_file, relative to the data folder).
research::SyncSettings sync_settings(const Runtime& runtime);

/// Runs the study team's withdrawal of a child on this device as `oyunlab withdraw` does
/// (the store, the folder's files, damaged copies): whether the device held the child.
/// On the thread that owns the runtime's store only.
research::RunWithdrawal withdrawal_runner(Runtime& runtime);

}  // namespace app
