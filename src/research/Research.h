#pragma once

#include <string_view>

namespace engine {
class PrefsStore;
}

namespace research {

class EventLog;

/// Version of the consent text the policy panel shows; stored with each acceptance.
/// Raise it whenever that text changes.
inline constexpr std::string_view kConsentTextVersion = "1";

/// The event log of this run (installed by the application or a test world). Without
/// one, a log that keeps nothing, so callers never need to check.
EventLog& events();
/// Makes `log` the one events() returns; null goes back to the log that keeps nothing.
/// Also makes research's journal the recorders' records::journal() (whatever `log`).
void install(EventLog* log);

/// The policy was accepted now: keeps the time (UTC) and kConsentTextVersion. Call it from
/// the entry screen's accept button. Once per device, every record opened from now on
/// carries this consent; with consent_per_child, it is given for the child registered
/// next in this run, and no other child ever takes it.
void record_consent();

/// The consent_per_child setting: each new child's registration asks the adult for the
/// policy again, and the child's records carry that child's own consent. False when absent.
bool consent_per_child();

/// Whether the entry screen must ask for the policy although "Policy" may say it was
/// accepted. With consent_per_child: no consent given in this run waits for the child
/// about to register (one from an earlier run, or the device's, is no consent of theirs).
/// Without: consents were given, but each for a child, none for the device.
bool consent_missing_for_next_child();

/// The newest record's child was withdrawn: with consent_per_child that child's consent
/// went with it, so the next child's adult is asked again ("Policy" 0).
void ask_consent_again(engine::PrefsStore& store);

}  // namespace research
