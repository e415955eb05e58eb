#include "research/SyncOutbox.h"

#include <map>

#include "research/SyncRecordKeys.h"

namespace research {

std::vector<OutgoingRecord> unsent_records(const engine::SyncTables& tables) {
    const auto participants = tables.record_participants();
    const auto acks = tables.record_acks();
    const auto spans = tables.record_spans();
    std::map<std::int64_t, OutgoingRecord> found;
    for (const engine::ChangedKey& changed : tables.changed_keys()) {
        for (const RecordField& field : record_fields(changed.key)) {
            const auto participant = participants.find(field.record);
            if (participant == participants.end()) continue;
            OutgoingRecord& record = found[field.record];
            record.record = field.record;
            record.participant = participant->second;
            record.revision = std::max(record.revision, changed.change);
            if (!changed.value || identifies_child(field.prefix)) continue;
            if (const auto* number = std::get_if<std::int32_t>(&*changed.value))
                record.keys[std::string(field.prefix)] = *number;
            else
                record.keys[std::string(field.prefix)] = std::get<std::string>(*changed.value);
        }
    }
    std::vector<OutgoingRecord> unsent;
    for (auto& [number, record] : found) {
        // The span is sent with the keys and grows with the visit's events, so the revision
        // covers both: the highest change of its keys plus its highest event number. Either
        // only grows, so any change of what is sent gives a higher revision, and a live store
        // never sends one revision with two contents (the server takes that for a copy's).
        const auto span = spans.find(number);
        if (span != spans.end()) {
            record.span = span->second;
            record.revision += span->second.last_event;
        }
        const auto ack = acks.find(number);
        if (ack != acks.end() && ack->second >= record.revision) continue;
        unsent.push_back(std::move(record));
    }
    return unsent;
}

UnsentCounts unsent_counts(const engine::SyncTables& tables) {
    return {tables.unsent_events(), static_cast<std::int64_t>(unsent_records(tables).size()),
            static_cast<std::int64_t>(tables.unsent_consents().size())};
}

}  // namespace research
