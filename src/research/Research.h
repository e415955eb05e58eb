#pragma once

#include <string_view>

namespace research {

class EventLog;

/// Version of the consent text the policy panel shows; stored with each acceptance.
/// Raise it whenever that text changes.
inline constexpr std::string_view kConsentTextVersion = "1";

/// The event log of this run (installed by the application or a test world). Without
/// one, a log that keeps nothing, so callers never need to check.
EventLog& events();
/// Makes `log` the one events() returns; null goes back to the log that keeps nothing.
void install(EventLog* log);

/// The policy was accepted now: keeps the time (UTC) and kConsentTextVersion. Every record
/// opened from now on carries this consent. Call it from the entry screen's accept button.
void record_consent();

}  // namespace research
