// SqlitePrefsStore's reading side: every key is read from the file when asked, through a
// small cache of the keys read lately, so that nothing of the store grows with its records.
#include <sqlite3.h>

#include "platform/services/Log.h"
#include "platform/store/PrefsRowReader.h"
#include "platform/store/SqlitePrefsStore.h"

namespace engine {

std::optional<PrefsStore::Value> SqlitePrefsStore::lookup(std::string_view key) const {
    if (!db_) {
        const auto place = memory_.find(key);
        return place == memory_.end() ? std::nullopt : std::optional<Value>(place->second);
    }
    if (held_) return held_->find(key);
    if (const auto* cached = cache_.find(key)) return *cached;
    PrefsRowReader::Found found = reader_->read(key);
    if (!found.ok) {
        report_read_failure("could not read " + std::string(key));
        return std::nullopt;
    }
    cache_.put(key, found.value);
    return std::move(found.value);
}

void SqlitePrefsStore::remember(std::string_view key, Value value) {
    if (!db_) {
        memory_.insert_or_assign(std::string(key), std::move(value));
        return;
    }
    if (held_) held_->set(key, value);
    cache_.put(key, std::move(value));
}

void SqlitePrefsStore::forget(std::string_view key) {
    if (!db_) {
        const auto place = memory_.find(key);
        if (place != memory_.end()) memory_.erase(place);
        return;
    }
    if (held_) held_->erase(key);
    cache_.put(key, std::nullopt);
}

void SqlitePrefsStore::forget_cached() {
    cache_.clear();
    // What is held was read before the change: later reads go to the file.
    held_.reset();
}

PrefsStore::HeldKeys SqlitePrefsStore::hold_every_key() const {
    if (!db_) return {};
    if (holders_++ == 0) {
        auto keys = std::make_unique<SortedKeys>();
        // A walk cut short holds only some keys: reads go to the file, which says what it can.
        if (reader_->visit_all(
                [&](std::string_view key, Value value) { keys->append(key, std::move(value)); }))
            held_ = std::move(keys);
        else
            report_read_failure("could not read every key");
    }
    return HeldKeys([this] {
        if (--holders_ == 0) held_.reset();
    });
}

// A key that cannot be read might be "Session": a game that went on would number records
// from 0 again and write over them. Nothing more is saved, and the notice shows.
void SqlitePrefsStore::report_read_failure(std::string_view what) const {
    if (read_failed_) return;
    read_failed_ = true;
    log_.line("store: " + std::string(what) + ": " + reader_->problem() +
              "; nothing more is saved in this run, so that no record is written over");
}

PrefsStore::Snapshot SqlitePrefsStore::snapshot() const {
    if (!db_) return memory_;
    if (held_) return held_->snapshot();
    Snapshot values;
    if (!reader_->visit_all(
            [&](std::string_view key, Value value) { values.emplace(key, std::move(value)); }))
        report_read_failure("could not read every key");
    return values;
}

void SqlitePrefsStore::visit_keys_with_prefix(std::string_view prefix,
                                              const std::function<void(std::string_view key)>& visit) const {
    if (!db_) {
        for (auto place = memory_.lower_bound(prefix);
             place != memory_.end() && place->first.starts_with(prefix); ++place)
            visit(place->first);
        return;
    }
    if (held_) {
        held_->visit_prefix(prefix, visit);
        return;
    }
    if (!reader_->visit_prefix(prefix, visit))
        report_read_failure("could not read the keys beginning with " + std::string(prefix));
}

}  // namespace engine
