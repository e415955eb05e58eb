#include "research/RecordStamps.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "research/ParticipantId.h"

namespace research {

namespace {

engine::ResearchTables* tables_or_log() {
    engine::ResearchTables* tables = engine::prefs().research_tables();
    static bool reported = false;
    if (!tables && !reported)
        engine::log().line("research: the store works in memory, so records get no stamps");
    reported = reported || !tables;
    return tables;
}

void stamp(engine::ResearchTables& tables, std::int32_t session, std::string participant) {
    engine::RecordStamp stamp;
    stamp.session = session;
    stamp.participant = std::move(participant);
    if (auto consent = tables.latest_consent()) {
        stamp.consent_time = consent->accepted_at;
        stamp.consent_version = consent->text_version;
    }
    stamp.app_version = engine::device().app_version;
    tables.put_stamp(stamp);
}

}  // namespace

void stamp_new_child(std::int32_t session) {
    if (engine::ResearchTables* tables = tables_or_log()) stamp(*tables, session, new_participant_id());
}

void stamp_same_child(std::int32_t session) {
    engine::ResearchTables* tables = tables_or_log();
    if (!tables) return;
    auto previous = tables->stamp(session - 1);
    if (!previous) {
        engine::log().line("research: record " + std::to_string(session - 1) +
                           " has no participant ID; record " + std::to_string(session) + " gets a new one");
    }
    stamp(*tables, session, previous ? previous->participant : new_participant_id());
}

}  // namespace research
