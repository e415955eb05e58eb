/*
 * Holds the run's current event log and answers the questions about consent. install() swaps the
 * log behind events() and connects the recorders to the research journal; until then a silent log
 * stands in. The consent functions combine the consent_per_child setting with the stored consents,
 * reading the setting afresh on each call.
 */
#include "research/Research.h"

#include "platform/engine/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/Keys.h"
#include "research/EventLog.h"
#include "research/PlayClock.h"
#include "research/ResearchJournal.h"
#include "research/UtcTime.h"

namespace research {

namespace {

// Not owned: whoever installs a log must keep it alive until another, or null, is installed.
EventLog* installed = nullptr;

EventLog& keeps_nothing() {
    static SteadyPlayClock clock;
    static engine::Log quiet = [] {
        engine::Log log;
        log.set_echo(engine::Log::Echo::Off);
        return log;
    }();
    static EventLog log([] { return nullptr; }, [] { return 0; }, clock, quiet);
    return log;
}

}  // namespace

EventLog& events() {
    return installed ? *installed : keeps_nothing();
}

void install(EventLog* log) {
    installed = log;
    // The recorders reach the event log and the record stamps through their journal.
    records::install_journal(&research_journal());
}

void record_consent() {
    engine::ResearchTables* tables = engine::prefs().research_tables();
    if (!tables) {
        engine::log().line("research: the store works in memory, so the consent is not kept");
        return;
    }
    // The setting of this moment is stored with the consent, which marks it as given for one child
    // or for the device.
    tables->add_consent(
        {utc_text(engine::clock().now()), std::string(kConsentTextVersion), {}, 0, consent_per_child()});
}

bool consent_per_child() {
    return engine::settings().flag("consent_per_child", engine::log());
}

bool consent_missing_for_next_child() {
    const engine::ResearchTables* tables = engine::prefs().research_tables();
    // Without tables no consent can wait for a child, so the answer is yes here, but no in the
    // once-per-device case below.
    if (consent_per_child()) return !tables || !tables->waiting_consent();
    // Once per device again after consents per child: theirs cover no other child.
    return tables && !tables->latest_device_consent() && !tables->consents().empty();
}

void ask_consent_again(engine::PrefsStore& store) {
    if (consent_per_child()) store.set_int(records::key::Policy, 0);
}

}  // namespace research
