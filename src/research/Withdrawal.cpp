#include "research/Withdrawal.h"

#include <set>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/RecordExport.h"

namespace research {

namespace {

constexpr std::string_view kCardsTouches = "TouchNumber";
constexpr std::string_view kThrowingTouches = "TouchNumber360";

// The Cards touch key of record n can be the Throwing touch key of an earlier record
// (TouchNumber3601 is TouchNumber360 + 1). A key that is also a key of a record that
// stays belongs to that record too, and is kept.
bool shared_with_kept_record(std::string_view prefix, std::int32_t session,
                             const std::set<std::int32_t>& erased, std::int32_t newest) {
    std::int32_t other = 0;
    if (prefix == kCardsTouches) {
        other = records::throwing_record_sharing_cards_touch_key(session);
    } else if (prefix == kThrowingTouches) {
        const std::string cards_record = "360" + std::to_string(session);
        if (cards_record.size() <= 9 && records::throwing_record_sharing_cards_touch_key(
                                            std::stoi(cards_record)) == session)
            other = std::stoi(cards_record);
    }
    return other >= 1 && other <= newest && !erased.contains(other);
}

std::vector<std::string> session_keys_of(const std::set<std::int32_t>& sessions, std::int32_t newest) {
    std::vector<std::string> keys;
    for (std::int32_t session : sessions) {
        for (const auto& column : reports::export_columns()) {
            if (!shared_with_kept_record(column.prefix, session, sessions, newest))
                keys.push_back(records::session_key(column.prefix, session));
        }
    }
    return keys;
}

}  // namespace

std::optional<engine::ErasedCounts> withdraw_participant(engine::PrefsStore& store,
                                                         const std::string& participant, engine::Log& log) {
    engine::ResearchTables* tables = store.research_tables();
    if (!tables) {
        log.line("withdraw: the store could not be opened from its file; nothing was erased");
        return std::nullopt;
    }
    std::set<std::int32_t> sessions;
    for (const auto& stamp : tables->stamps())
        if (stamp.participant == participant) sessions.insert(stamp.session);
    if (sessions.empty()) {
        log.line("withdraw: no record carries the participant ID " + participant + "; nothing was erased");
        return std::nullopt;
    }
    const auto counts = tables->erase_participant(
        participant, session_keys_of(sessions, store.get_int(records::key::Session)));
    if (!counts) {
        log.line("withdraw: the erasing of " + participant + " failed; nothing was erased");
        return std::nullopt;
    }
    log.line("withdraw: erased participant " + participant + ": " + std::to_string(counts->records) +
             " records, " + std::to_string(counts->keys) + " session keys, " +
             std::to_string(counts->events) + " events");
    return counts;
}

}  // namespace research
