/*
 * Writes the stamp that ties a session record to a participant, a consent, the application version
 * and its opening time. Opening a record builds a fresh stamp, adds the consent that applies and
 * stores it in one go; quitting reads the stored stamp back and adds the time. A same-child record
 * depends on the stamp of the record just before it, so records must be stamped in the order of
 * their numbers. Without research tables nothing is stamped.
 */
#include "research/RecordStamps.h"

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/services/Clock.h"
#include "research/LocalTime.h"
#include "research/ParticipantId.h"
#include "research/Research.h"

namespace research {

namespace {

// The static flag lasts for the whole run and is shared by both opening functions, so the line is
// logged once however many records are opened. Callers must still check for null.
engine::ResearchTables* tables_or_log() {
    engine::ResearchTables* tables = engine::prefs().research_tables();
    static bool reported = false;
    if (!tables && !reported)
        engine::log().line("research: the store works in memory, so records get no stamps");
    reported = reported || !tables;
    return tables;
}

// Without a consent the stamp's consent fields keep their initial values.
void carry_consent(engine::RecordStamp& stamp, const std::optional<engine::ConsentRow>& consent) {
    if (!consent) return;
    stamp.consent_time = consent->accepted_at;
    stamp.consent_version = consent->text_version;
    stamp.consent_participant = consent->participant;
}

void carry_consent(engine::RecordStamp& stamp, const engine::RecordStamp& earlier) {
    stamp.consent_time = earlier.consent_time;
    stamp.consent_version = earlier.consent_version;
    stamp.consent_participant = earlier.consent_participant;
}

engine::RecordStamp stamp_of(std::int32_t session, std::string participant) {
    engine::RecordStamp stamp;
    stamp.session = session;
    stamp.participant = std::move(participant);
    stamp.app_version = engine::device().app_version;
    stamp.opened_at = local_iso_text(engine::clock().now().when);
    return stamp;
}

// With a consent per child, a new child takes the consent its adult gave just before the
// registration, in this run; a record never borrows another child's consent, nor one given
// once for the device.
std::optional<engine::ConsentRow> consent_for_new_child(engine::ResearchTables& tables, std::int32_t session,
                                                        const std::string& participant) {
    // A device consent is only read here and can serve many children, whereas claim_consent below
    // ties one to this participant.
    if (!consent_per_child()) return tables.latest_device_consent();
    auto consent = tables.claim_consent(participant);
    if (!consent)
        engine::log().line("research: no consent was given in this run for the child of record " +
                           std::to_string(session) + "; the record carries none");
    return consent;
}

}  // namespace

void stamp_new_child(std::int32_t session) {
    engine::ResearchTables* tables = tables_or_log();
    if (!tables) return;
    // The ID is drawn before the consent is looked up, because a per-child consent is claimed in
    // that ID's name and the stamp must carry the same one.
    engine::RecordStamp stamp = stamp_of(session, new_participant_id());
    carry_consent(stamp, consent_for_new_child(*tables, session, stamp.participant));
    tables->put_stamp(stamp);
}

void stamp_same_child(std::int32_t session) {
    engine::ResearchTables* tables = tables_or_log();
    if (!tables) return;
    auto previous = tables->stamp(session - 1);
    if (!previous) {
        engine::log().line("research: record " + std::to_string(session - 1) +
                           " has no participant ID; record " + std::to_string(session) + " gets a new one");
    }
    // Three cases follow. A child with a consent of their own keeps it even when the setting is
    // now off. With the setting on and no earlier stamp, neither branch runs and the record
    // carries no consent. With the setting off and no consent of their own, the device's latest
    // applies.
    engine::RecordStamp stamp = stamp_of(session, previous ? previous->participant : new_participant_id());
    // The child's own consent goes on with the child, whatever the setting now; otherwise,
    // once per device, the one in force.
    if (previous && (consent_per_child() || !previous->consent_participant.empty()))
        carry_consent(stamp, *previous);
    else if (!consent_per_child())
        carry_consent(stamp, tables->latest_device_consent());
    tables->put_stamp(stamp);
}

void stamp_quit(std::int32_t session) {
    engine::ResearchTables* tables = engine::prefs().research_tables();
    if (!tables) return;
    auto stamp = tables->stamp(session);
    if (!stamp) return;
    // Only quit_at changes; the whole stamp is read and put back so that its participant and
    // consent stay as they were.
    stamp->quit_at = local_iso_text(engine::clock().now().when);
    tables->put_stamp(*stamp);
}

}  // namespace research
