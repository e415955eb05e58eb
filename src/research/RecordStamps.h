#pragma once

#include <cstdint>

namespace research {

/// Stamps session record n, just opened for a newly registered child: a new participant
/// ID, the consent in force (the device's last one; with consent_per_child, the consent
/// given in this run since the last registration, which becomes this child's) and the
/// application's version. Does nothing but log once when the store has no file.
void stamp_new_child(std::int32_t session);

/// Stamps record n, opened for the child of record n − 1: that record's participant ID
/// (a new one, logged, when n − 1 has none, as records from before stamps), the consent
/// (the child's own when record n − 1 carries one, whatever the setting now; with
/// consent_per_child, whatever record n − 1 carries; else the device's last one) and the
/// application's version.
void stamp_same_child(std::int32_t session);

/// Notes in record n's stamp when the application quit with it as the newest record, as
/// its ExitTime and DayTime keys say it in the report file's form; a record without a stamp
/// (withdrawn, or opened before stamps) gets none.
void stamp_quit(std::int32_t session);

}  // namespace research
