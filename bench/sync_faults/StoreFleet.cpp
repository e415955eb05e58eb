#include "StoreFleet.h"

#include <libpq-fe.h>

#include <chrono>
#include <iostream>
#include <map>
#include <thread>

namespace sync_faults {

namespace {

/// The fault a round brings: every kind in turn, each device starting at its own.
enum class Fault { kill_sending, kill_answered, kill_noting, restore, own_withdrawal, team_withdrawal };
constexpr int kFaultKinds = 6;

/// Rows of the database of one device's identities, as "number|content", each with how
/// many times it is held. A row is keyed by its number and its whole content: a restored
/// copy numbers its own new rows under a new identity from where the copy stood, so one
/// number can be two rows of a device, while the same row twice is a doubling.
using Held = std::map<std::string, int>;

Held held(PGconn* connection, const std::string& sql, const std::set<std::string>& ids) {
    std::string list = "{";
    for (const auto& id : ids) list += (list.size() > 1 ? "," : "") + id;
    list += "}";
    const char* params[] = {list.c_str()};
    PGresult* result = PQexecParams(connection, sql.c_str(), 1, nullptr, params, nullptr, nullptr, 0);
    Held rows;
    for (int row = 0; row < PQntuples(result); ++row)
        ++rows[std::string(PQgetvalue(result, row, 0)) + "|" + PQgetvalue(result, row, 1)];
    PQclear(result);
    return rows;
}

struct Tally {
    long expected = 0, missing = 0, doubled = 0, extra = 0;
};

/// The rows the stores held (of children not withdrawn) against the database's.
void compare(const std::set<std::string>& expected, const Held& stored, Tally& tally) {
    for (const std::string& row : expected) {
        ++tally.expected;
        const auto place = stored.find(row);
        if (place == stored.end())
            ++tally.missing;
        else if (place->second > 1 && ++tally.doubled <= 3)
            std::cout << "  held " << place->second << " times: " << row << "\n";
    }
    for (const auto& [row, times] : stored)
        if (!expected.contains(row)) tally.extra += times;
}

std::string participant_of(const std::string& text) {
    return text.substr(0, text.find('|'));
}

/// Each row as "number|content", of the children not withdrawn.
void keep(const std::map<std::int64_t, std::string>& rows, const std::set<std::string>& gone,
          std::set<std::string>& into) {
    for (const auto& [number, text] : rows)
        if (!gone.contains(participant_of(text))) into.insert(std::to_string(number) + "|" + text);
}

}  // namespace

StoreFleet::StoreFleet(Settings settings) : settings_(std::move(settings)), lives_(settings_.devices) {}

std::set<std::string> StoreFleet::withdrawn() const {
    std::lock_guard lock(mutex_);
    return withdrawn_;
}

void StoreFleet::withdrawn_now(const std::string& participant) {
    std::lock_guard lock(mutex_);
    withdrawn_.insert(participant);
}

bool StoreFleet::run() {
    std::vector<std::thread> threads;
    std::vector<char> lived(lives_.size(), 0);
    for (int i = 0; i < settings_.devices; ++i) threads.emplace_back([&, i] { lived[i] = live(i); });
    for (auto& thread : threads) thread.join();
    bool all = true;
    for (std::size_t i = 0; i < lives_.size(); ++i) {
        if (!lived[i]) std::cerr << "sync_faults: real device " << i << ": " << lives_[i].problem << "\n";
        all = all && lived[i];
    }
    return all;
}

bool StoreFleet::settle(StoreDevice& device, const std::string& why) {
    // Servers and PostgreSQL come and go meanwhile: again until everything is acknowledged.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (device.sync() == 0) return true;
        ++faults_.failed_syncs;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << "sync_faults: " << device.folder() << " never got everything acknowledged " << why << "\n";
    return false;
}

void StoreFleet::kill_sync(StoreDevice& device, int fault, std::mt19937& random) {
    // A request goes out in a send or two and its reply comes in one read; the store then
    // writes a few pages for what the reply acknowledged.
    const auto kind = static_cast<Fault>(fault);
    const char* call = kind == Fault::kill_sending    ? "sendto"
                       : kind == Fault::kill_answered ? "recvfrom"
                                                      : "pwrite64";
    const int when = 1 + static_cast<int>(random() % (kind == Fault::kill_noting ? 6 : 2));
    if (!device.sync_killed(call, when)) return;  // it was through before that call
    ++(kind == Fault::kill_sending    ? faults_.killed_sending
       : kind == Fault::kill_answered ? faults_.killed_answered
                                      : faults_.killed_noting);
}

void StoreFleet::withdraw_newest(StoreDevice& device, bool on_the_device) {
    // The newest child: its rows of this round are not sent yet.
    const StoreRows now = device.rows();
    if (now.records.empty()) return;
    const std::string newest = participant_of(now.records.rbegin()->second);
    if (on_the_device ? device.withdraw(newest) : settings_.team_withdraws(newest)) {
        withdrawn_now(newest);
        ++(on_the_device ? faults_.own_withdrawals : faults_.team_withdrawals);
    }
}

bool StoreFleet::live(int index) {
    Life& life = lives_[static_cast<std::size_t>(index)];
    std::mt19937 random(settings_.seed * 7919u + static_cast<std::uint32_t>(index));
    const std::string base = settings_.folder + "/device-" + std::to_string(index);
    StoreDevice device(base, settings_.seed + static_cast<std::uint32_t>(index) * 1000u);
    const std::string server = settings_.servers[static_cast<std::size_t>(index) % settings_.servers.size()];
    auto fail = [&](const std::string& problem) {
        life.problem = problem + (device.problem().empty() ? "" : " (" + device.problem() + ")") +
                       "; its runs are logged beside " + device.folder().string();
        return false;
    };
    if (!device.play()) return fail("the first visit failed");
    bool enrolled = false;
    for (int attempt = 0; attempt < 2000 && !enrolled; ++attempt) {
        enrolled = device.enrol(server, settings_.code);
        if (!enrolled) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!enrolled) return fail("it could not enrol");
    std::string copy;
    int restores = 0;
    for (int round = 1; round <= settings_.rounds; ++round) {
        if (copy.empty()) {
            copy = base + "-copy-" + std::to_string(round) + ".sqlite3";
            if (!device.keep_copy(copy)) return fail("no copy of the store could be made");
        }
        if (!device.play()) return fail("a visit of round " + std::to_string(round) + " failed");
        if (!settings_.faults) {
            device.sync();
            continue;
        }
        const auto fault =
            static_cast<Fault>((round + index + static_cast<int>(settings_.seed)) % kFaultKinds);
        if (fault == Fault::kill_sending || fault == Fault::kill_answered || fault == Fault::kill_noting) {
            kill_sync(device, static_cast<int>(fault), random);
            continue;
        }
        if (fault == Fault::restore) {
            // The store is lost once what it holds reached the server; the older copy goes
            // on as the device, in a folder of its own.
            if (!settle(device, "before its store was lost")) return fail("it could not settle");
            life.stores.push_back(device.rows());
            if (!device.restore_from(copy, base + "-restored-" + std::to_string(++restores)))
                return fail("the restore failed");
            copy.clear();
            ++faults_.restored;
        }
        if (fault == Fault::own_withdrawal || fault == Fault::team_withdrawal)
            withdraw_newest(device, fault == Fault::own_withdrawal);
        // The team's withdrawal is heard and run before the next visit: the autoplay cannot
        // go on with a child erased under it by the game's own sync worker.
        if (fault == Fault::team_withdrawal) {
            if (!settle(device, "after the team's withdrawal")) return fail("it could not settle");
            continue;
        }
        device.sync();
    }
    // Everything sent, and the team's late withdrawals heard and confirmed.
    if (!settle(device, "at the end") || !settle(device, "after the end")) return fail("it could not settle");
    life.stores.push_back(device.rows());
    life.folder = device.folder().string();
    return true;
}

bool StoreFleet::invariant_holds(const std::string& database_url,
                                 const std::set<std::string>& withdrawn_elsewhere) {
    std::set<std::string> gone = withdrawn();
    gone.insert(withdrawn_elsewhere.begin(), withdrawn_elsewhere.end());
    PGconn* connection = PQconnectdb(database_url.c_str());
    Tally events, records, consents;
    long kept_on_devices = 0;
    for (const Life& life : lives_) {
        std::set<std::string> ids, want_events, want_records, want_consents;
        for (const StoreRows& store : life.stores) {
            ids.insert(store.device_ids.begin(), store.device_ids.end());
            keep(store.events, gone, want_events);
            keep(store.records, gone, want_records);
            keep(store.consents, gone, want_consents);
        }
        // A lost store's withdrawn children count only on the stores still there.
        if (!life.stores.empty())
            for (const std::string& participant : life.stores.back().participants)
                if (gone.contains(participant) && ++kept_on_devices <= 3)
                    std::cout << "  withdrawn " << participant << " is still in " << life.folder << "\n";
        compare(want_events,
                held(connection,
                     "SELECT number, coalesce(participant, '') || '|' || record || '|' || play || '|' || "
                     "coalesce(game, '') || '|' || kind || '|' || time_ms || '|' || coalesce(item, '') "
                     "|| '|' || coalesce(wall_time, '') || '|' || coalesce(stimulus, '') || '|' || "
                     "coalesce(answer, '') FROM events WHERE device_id = ANY($1::text[])",
                     ids),
                events);
        compare(want_records,
                held(connection,
                     "SELECT record, coalesce(participant, '') || '|' || revision || '|' || "
                     "coalesce(started_at, '') || "
                     "'|' || coalesce(ended_at, '') FROM records WHERE device_id = ANY($1::text[])",
                     ids),
                records);
        compare(want_consents,
                held(connection,
                     "SELECT number, coalesce(participant, '') || '|' || accepted_at || '|' || text_version "
                     "|| '|' "
                     "|| CASE WHEN for_child THEN 't' ELSE 'f' END FROM consents WHERE device_id = "
                     "ANY($1::text[])",
                     ids),
                consents);
    }
    PQfinish(connection);
    auto line = [](const char* what, const Tally& tally) {
        // An altered row is one missing and one extra: its number with other content.
        std::cout << "  " << what << ": " << tally.expected << " expected; missing or altered "
                  << tally.missing << ", doubled " << tally.doubled << ", extra " << tally.extra << "\n";
        return tally.missing == 0 && tally.doubled == 0 && tally.extra == 0;
    };
    std::cout << "invariant of the real devices (" << lives_.size() << " devices, " << gone.size()
              << " children withdrawn):\n";
    const bool held_events = line("events", events);
    // Records and consents can be doubled only across identities (the database's key is the
    // identity and the number): a restored copy sending again, under its new identity, what
    // the identity it replaced holds.
    const bool held_records = line("records", records);
    const bool held_consents = line("consents", consents);
    std::cout << "  withdrawn children still on a device: " << kept_on_devices << "\n";
    return held_events && held_records && held_consents && kept_on_devices == 0;
}

}  // namespace sync_faults
