/*
 * Erases the records stamped with one child's participant ID and reports what went.
 * withdraw_participant() finds the record numbers by comparing canonical IDs with the stamps,
 * reads the identifying texts while they still exist, then passes the session keys to the store in
 * a single erasing call. Only after that call succeeds are the scene, guide and consent reset, and
 * only if the newest record was the child's. A failure before that point returns nothing and
 * leaves those settings as they were.
 */
#include "research/Withdrawal.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "research/ChildMarks.h"
#include "research/ParticipantId.h"
#include "research/Research.h"

namespace research {

namespace {

// The Cards touch key of record n can be the Throwing touch key of an earlier record
// (TouchNumber3601 is TouchNumber360 + 1). A key that is also a key of a record that
// stays belongs to that record too, and is kept.
bool shared_with_kept_record(std::string_view prefix, std::int32_t session,
                             const std::set<std::int32_t>& erased, std::int32_t newest) {
    // Cards record 3601 and Throwing record 1 both use TouchNumber3601. Erasing only record 1
    // builds 3601 from "360" and "1", checks that it maps back to 1, and keeps the key if record
    // 3601 is in use and stays.
    std::int32_t other = 0;
    if (prefix == records::keys::touch_number.prefix) {
        other = records::throwing_record_sharing_cards_touch_key(session);
    } else if (prefix == records::keys::touch_number_360.prefix) {
        // Nine digits always fit a 32-bit int. Record 1234567 would give 3601234567, on which
        // std::stoi throws, so longer numbers count as not shared.
        const std::string cards_record = "360" + std::to_string(session);
        if (cards_record.size() <= 9 &&
            records::throwing_record_sharing_cards_touch_key(std::stoi(cards_record)) == session)
            other = std::stoi(cards_record);
    }
    // 0 means that no other record uses the key, and a number above the newest counts as no
    // record.
    return other >= 1 && other <= newest && !erased.contains(other);
}

// When both records that share a key are being erased, neither protects it, so the key goes.
std::vector<std::string> session_keys_of(const std::set<std::int32_t>& sessions, std::int32_t newest) {
    std::vector<std::string> keys;
    for (std::int32_t session : sessions) {
        for (const records::RecordKey* entry : records::record_keys()) {
            if (!shared_with_kept_record(entry->prefix, session, sessions, newest))
                keys.push_back(records::session_key(*entry, session));
        }
    }
    return keys;
}

// Must run before the erasing, since it reads the texts from the store. A text that several of the
// records share is listed once, and empty ones are left out.
std::vector<std::string> traces_of(const engine::PrefsStore& store, const std::set<std::int32_t>& sessions) {
    std::vector<std::string> traces;
    for (std::int32_t session : sessions)
        for (const records::RecordKey* entry : records::record_keys()) {
            if (!entry->identifies_child) continue;
            std::string text = store.get_string(records::session_key(*entry, session));
            if (!text.empty() && std::find(traces.begin(), traces.end(), text) == traces.end())
                traces.push_back(std::move(text));
        }
    return traces;
}

}  // namespace

bool holds_participant(const engine::PrefsStore& store, const std::string& participant) {
    const engine::ResearchTables* tables = store.research_tables();
    // An empty canonical form must not be compared: it would match each stamp whose own form is
    // empty.
    const std::string wanted = canonical_participant_id(participant);
    if (!tables || wanted.empty()) return false;
    for (const auto& stamp : tables->stamps())
        if (canonical_participant_id(stamp.participant) == wanted) return true;
    return false;
}

std::optional<Withdrawn> withdraw_participant(engine::PrefsStore& store, const std::string& participant,
                                              engine::Log& log, const std::vector<std::string>* job_files) {
    engine::ResearchTables* tables = store.research_tables();
    if (!tables) {
        log.line("withdraw: the store could not be opened from its file; nothing was erased");
        return std::nullopt;
    }
    const std::string wanted = canonical_participant_id(participant);
    Withdrawn withdrawn;
    std::set<std::int32_t> sessions;
    for (const auto& stamp : tables->stamps())
        if (!wanted.empty() && canonical_participant_id(stamp.participant) == wanted) {
            sessions.insert(stamp.session);
            // The stored spelling replaces the typed one, because erase_participant() is given
            // this text and not the canonical form.
            withdrawn.participant = stamp.participant;
        }
    if (sessions.empty()) {
        // A name typed by mistake must not reach the log: only a text of an ID's form does.
        const auto id = written_participant_id(participant);
        log.line("withdraw: no record carries the participant ID " + (id ? *id : std::string("given")) +
                 "; nothing was erased");
        return std::nullopt;
    }
    const std::int32_t newest = store.get_int(records::key::Session);
    withdrawn.traces = traces_of(store, sessions);
    std::optional<engine::ErasureJob> job;
    // The record numbers travel with the job: rows and mail blocks are the child's by them.
    std::vector<std::string> job_texts = withdrawn.traces;
    // Added to a copy, so that the record numbers go to the file-cleaning job but not into the
    // traces returned to the caller.
    for (std::int32_t session : sessions) job_texts.push_back(ChildMarks::record_text(session));
    if (job_files)
        job = engine::ErasureJob{.id = 0,
                                 .kind = engine::ErasureJob::Kind::withdraw,
                                 .participant = withdrawn.participant,
                                 .texts = job_texts,
                                 .files = *job_files};
    const auto counts = tables->erase_participant(withdrawn.participant, session_keys_of(sessions, newest),
                                                  job ? &*job : nullptr);
    if (!counts) {
        log.line("withdraw: the erasing failed; nothing was erased");
        return std::nullopt;
    }
    // Fills only the counts in the base part; participant and traces keep what was set above.
    static_cast<engine::ErasedCounts&>(withdrawn) = *counts;
    if (sessions.contains(newest)) {
        withdrawn.was_current_child = true;
        store.set_int(records::key::FirstScene, 0);
        records::store_guide(store, records::Guide::None);
        ask_consent_again(store);
    }
    // Counts only: the ID would link the rest of the log to the child.
    log.line("withdraw: erased one participant: " + std::to_string(counts->records) + " records, " +
             std::to_string(counts->keys) + " session keys, " + std::to_string(counts->events) + " events" +
             (withdrawn.was_current_child ? "; the device starts at the registration of a new child" : ""));
    if (!counts->file_scrubbed)
        log.line(
            "withdraw: the store file could not be compacted; it may still hold erased bytes until the next "
            "withdrawal");
    return withdrawn;
}

}  // namespace research
