#include "records/StoreData.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/KeyTypes.h"
#include "records/Keys.h"
#include "records/RecordJournal.h"
#include "records/RecordSchema.h"

namespace records {

StoreData* StoreData::obje = nullptr;

const engine::Operations& StoreData::operations() const {
    static const auto table = engine::Operations::of<StoreData>(
        "StoreData", {{"SessionCountPlus", &StoreData::SessionCountPlus},
                      {"SamePlayerSessionCountPlus", &StoreData::SamePlayerSessionCountPlus}});
    return table;
}

void StoreData::awake() {
    engine::Engine& e = engine::current();
    // Read before the check for a survivor, because a later counter also opens records until it is
    // gone and needs a current count of its own.
    SessionCount = e.prefs().get_int(key::Session);
    if (!obje) {
        obje = this;
        e.keep_across_loads(object());
    } else if (obje != this) {
        e.destroy(object());
    }
    if (e.prefs().get_int(key::FirstScene) == 1 && e.active_scene_name() == "Entry") e.load_scene("Entry 1");
}

void StoreData::start() {
    date1 = engine::clock().now();
}

std::int32_t StoreData::open_record() {
    auto& store = engine::prefs();
    // A record opened while nothing is saved would hold nothing, and a number whose
    // "Session" write was lost would be opened again by the next run over this one's keys.
    if (store.saving_failed()) {
        engine::log().line("records: the store is not saving, so no new record is opened");
        return 0;
    }
    // Past the last number the lists can show (a store planted by hand) no record opens,
    // rather than one that would never be listed, or a number that overflows.
    if (SessionCount < 0 || SessionCount >= kMaxRecordNumber) {
        engine::log().line("records: \"Session\" is " + std::to_string(SessionCount) + ", outside 0 to " +
                           std::to_string(kMaxRecordNumber) + ", so no new record is opened");
        return 0;
    }
    store.set_int(key::Session, SessionCount + 1);
    if (store.saving_failed()) return 0;
    const std::int32_t n = ++SessionCount;
    store.set_int(session_key(keys::session_number, n), n);
    store.set_int(session_key(keys::guide_count, n), store.get_int(key::Guide));
    if (const int earlier = throwing_record_sharing_cards_touch_key(n))
        engine::log().line("records: session " + std::to_string(n) +
                           " shares its Cards touch key with the Throwing touch key of record " +
                           std::to_string(earlier));
    return n;
}

void StoreData::SessionCountPlus() {
    if (const std::int32_t n = open_record()) journal().opened_for_new_child(n);
}

void StoreData::SamePlayerSessionCountPlus() {
    const std::int32_t n = open_record();
    if (n == 0) return;
    auto& store = engine::prefs();
    for (const RecordKey* entry :
         {&keys::player_name, &keys::player_info, &keys::player_sex, &keys::player_age})
        store.set_string(session_key(*entry, n), store.get_string(session_key(*entry, n - 1)));
    journal().opened_for_same_child(n);
}

void StoreData::on_application_quit() {
    if (obje != this) return;
    auto& store = engine::prefs();
    SessionCountFinal = store.get_int(key::Session);
    if (SessionCountFinal == SessionCount) return;
    date2 = engine::clock().now();
    const double seconds = engine::seconds_between(date1, date2);
    store.set_int(session_key(keys::exit_time, SessionCountFinal), static_cast<std::int32_t>(seconds));
    store.set_string(session_key(keys::day_time, SessionCountFinal),
                     engine::default_date_time_text(engine::clock().now()));
    journal().quit_stamped(SessionCountFinal);
}

void StoreData::on_destroy() {
    // The run is over for this counter (the engine is shutting down): the next run's
    // first counter survives again.
    if (obje == this) obje = nullptr;
}

}  // namespace records
