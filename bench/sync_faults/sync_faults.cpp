// The fault harness: simulated devices push their events through real oyunlab-server
// processes on 127.0.0.1 into a real PostgreSQL while faults are injected at chosen points
// (a server killed between its commit and its reply, PostgreSQL crashed and restarted,
// replies lost after the commit, batches cut half way as by a device killed mid-batch,
// withdrawals while the child's rows are in flight). Beside them, real devices (the oyunlab
// executable on real stores, StoreFleet) play and sync through the same faults and their own:
// `oyunlab sync` killed at a chosen system call, a store lost and restored from an older
// copy, withdrawals on the device and by the team of a child whose rows are not sent yet.
// At the end every device's events, records and consents must be in the database exactly
// once and identical, and nothing of a withdrawn child anywhere. Exit 0 only then.
//
//   sync_faults [--devices N] [--events E] [--batch B] [--servers K] [--seed S]
//               [--kill-every C] [--drop-share P] [--crashes R] [--clean]
//               [--real-devices D] [--real-rounds R] [--long]
// --drop-share P: that share of the replies is lost, and that share of the batches cut.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "OwnCluster.h"
#include "ServerPool.h"
#include "SimulatedDevice.h"
#include "StoreFleet.h"

namespace sync_faults {
namespace {

struct Options {
    int devices = 8, events = 1000, batch = 100, servers = 2;
    std::uint32_t seed = 28;
    int kill_every = 7;                     ///< each server is killed after every Cth commit
    double drop_share = 0.1;                ///< of the replies, lost after the commit
    int crashes = 4;                        ///< PostgreSQL crashes, spread evenly over the run's batches
    int real_devices = 3, real_rounds = 6;  ///< each kind of a device's fault three times
    bool faults = true;
};

/// The long run: the 200 devices × 10,000 events, and at least 1,000 faults of
/// each kind, no denser (servers killed after every 18th of some 21,000 commits, 1,000
/// PostgreSQL crashes, 6 % of the replies lost and of the batches cut; 12 real devices ×
/// 500 rounds bring each of their six faults 1,000 times). Options after it change it.
void long_run(Options& options) {
    options.devices = 200;
    options.events = 10000;
    options.batch = 100;
    options.kill_every = 18;
    options.drop_share = 0.06;
    options.crashes = 1000;
    options.real_devices = 12;
    options.real_rounds = 500;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (word == "--devices")
            options.devices = next();
        else if (word == "--events")
            options.events = next();
        else if (word == "--batch")
            options.batch = next();
        else if (word == "--servers")
            options.servers = next();
        else if (word == "--seed")
            options.seed = static_cast<std::uint32_t>(next());
        else if (word == "--kill-every")
            options.kill_every = next();
        else if (word == "--drop-share")
            options.drop_share = i + 1 < argc ? std::atof(argv[++i]) : 0;
        else if (word == "--crashes")
            options.crashes = next();
        else if (word == "--real-devices")
            options.real_devices = next();
        else if (word == "--real-rounds")
            options.real_rounds = next();
        else if (word == "--long")
            long_run(options);
        else if (word == "--clean")
            options.faults = false;
    }
    return options;
}

std::string command(const std::string& url, const std::string& arguments) {
    std::string output;
    server_tests::run_shell(
        std::string("'") + OYUNLAB_SERVER_EXECUTABLE + "' " + arguments + " --database '" + url + "'",
        &output);
    const auto end = output.find_last_not_of(" \n");
    const auto start = output.find_last_of(" \n", end);
    return end == std::string::npos ? "" : output.substr(start + 1, end - start);
}

using Stored = std::map<std::pair<std::string, std::int64_t>, std::string>;

std::string content_of(const std::string& participant, std::int64_t play, const std::string& kind,
                       std::int64_t time) {
    return participant + "|" + std::to_string(play) + "|" + kind + "|" + std::to_string(time);
}

Stored stored_events(const std::string& url, long& quarantined) {
    Stored stored;
    PGconn* connection = PQconnectdb(url.c_str());
    PGresult* rows =
        PQexec(connection, "SELECT device_id, number, participant, play, kind, time_ms FROM events");
    for (int row = 0; row < PQntuples(rows); ++row)
        stored[{PQgetvalue(rows, row, 0), std::atoll(PQgetvalue(rows, row, 1))}] =
            content_of(PQgetvalue(rows, row, 2), std::atoll(PQgetvalue(rows, row, 3)),
                       PQgetvalue(rows, row, 4), std::atoll(PQgetvalue(rows, row, 5)));
    PQclear(rows);
    PGresult* consents = PQexec(connection, "SELECT device_id, number, participant FROM consents");
    for (int row = 0; row < PQntuples(consents); ++row)
        stored[{std::string("consent ") + PQgetvalue(consents, row, 0),
                std::atoll(PQgetvalue(consents, row, 1))}] = PQgetvalue(consents, row, 2);
    PQclear(consents);
    PGresult* aside = PQexec(connection, "SELECT device_id, table_name, number, content FROM quarantine");
    quarantined = PQntuples(aside);
    for (int row = 0; row < std::min(quarantined, 5L); ++row)
        std::cout << "quarantined: " << PQgetvalue(aside, row, 0) << " " << PQgetvalue(aside, row, 1) << " "
                  << PQgetvalue(aside, row, 2) << " " << PQgetvalue(aside, row, 3) << "\n";
    PQclear(aside);
    PQfinish(connection);
    return stored;
}

/// Every event of every device once and identical, nothing of a withdrawn child anywhere.
bool invariant_holds(const std::string& url, const std::vector<SimulatedDevice>& devices,
                     const std::set<std::string>& withdrawn) {
    long quarantined = 0;
    Stored stored = stored_events(url, quarantined);
    // The real devices' rows are StoreFleet's to check.
    std::set<std::string> own;
    for (const SimulatedDevice& device : devices) own.insert({device.id(), "consent " + device.id()});
    std::erase_if(stored, [&](const auto& row) { return !own.contains(row.first.first); });
    long missing = 0, altered = 0, kept_of_withdrawn = 0, device_kept = 0;
    std::size_t expected = 0;
    for (const SimulatedDevice& device : devices) {
        for (const DeviceEvent& event : device.events()) {
            const bool gone = withdrawn.contains(event.participant);
            const auto place = stored.find({device.id(), event.number});
            if (gone) {
                if (place != stored.end()) ++kept_of_withdrawn;
                continue;
            }
            ++expected;
            if (place == stored.end())
                ++missing;
            else if (place->second != content_of(event.participant, event.play, event.kind, event.time_ms))
                ++altered;
        }
        for (int number = 1; number <= SimulatedDevice::kConsents; ++number) {
            const std::string participant = device.consent_participant(number);
            const auto place = stored.find({"consent " + device.id(), number});
            if (withdrawn.contains(participant)) {
                if (place != stored.end()) ++kept_of_withdrawn;
                continue;
            }
            ++expected;
            if (place == stored.end())
                ++missing;
            else if (place->second != participant)
                ++altered;
        }
        for (const std::string& participant : withdrawn) {
            const bool held =
                std::any_of(device.events().begin(), device.events().end(),
                            [&](const DeviceEvent& event) { return event.participant == participant; });
            if (held && !device.erased().contains(participant)) ++device_kept;
        }
    }
    const long extra =
        static_cast<long>(stored.size()) - static_cast<long>(expected) + missing - kept_of_withdrawn;
    std::cout << "invariant: " << expected << " events and consents expected, " << stored.size()
              << " stored; missing " << missing << ", altered " << altered << ", extra " << extra
              << ", of withdrawn children on the server " << kept_of_withdrawn << ", on devices "
              << device_kept << ", quarantined " << quarantined << "\n";
    return missing == 0 && altered == 0 && extra == 0 && kept_of_withdrawn == 0 && device_kept == 0 &&
           quarantined == 0;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

int run(const Options& options, server_tests::OwnCluster& cluster) {
    const std::string url = cluster.url();
    const std::string study = command(url, "study create Faults --no-consent");
    const std::string site = command(url, "site create --study " + study + " Site");
    // Uses to spare: a server killed while an enrolment's reply is on its way (another
    // request's fault point) has used one, and the device enrols again.
    const std::string code = command(
        url, "enrol-code --site " + site + " --uses " + std::to_string(options.devices * 3) + " --days 30");
    // The real devices' code: one for each, and for each copy a restore makes, with spares.
    const std::string real_code =
        options.real_devices == 0
            ? ""
            : command(url, "enrol-code --site " + site + " --uses " +
                               std::to_string(options.real_devices * (options.real_rounds + 4)) +
                               " --days 30");
    const std::string logs =
        std::filesystem::temp_directory_path() / ("sync-faults-" + std::to_string(getpid()));
    std::filesystem::create_directories(logs);
    // Every Cth commit of a server is its last: killed before the reply.
    ServerPool servers(url, options.servers, options.faults ? options.kill_every : 0, logs);
    if (!servers.ok()) {
        std::cerr << "sync_faults: the servers did not start (logs in " << logs << ")\n";
        return 1;
    }
    RunShared shared;
    shared.servers = &servers;
    shared.drop_reply_share = options.faults ? options.drop_share : 0;
    shared.cut_share = options.faults ? options.drop_share : 0;

    std::vector<SimulatedDevice> devices;
    for (int i = 0; i < options.devices; ++i)
        devices.emplace_back(i, options.events, options.batch, options.seed + static_cast<std::uint32_t>(i),
                             i % 4 == 0);
    const long all_batches =
        static_cast<long>(options.devices) * ((options.events + options.batch - 1) / options.batch);
    StoreFleet::Settings fleet_settings;
    fleet_settings.devices = options.real_devices;
    fleet_settings.rounds = options.real_rounds;
    fleet_settings.seed = options.seed;
    fleet_settings.faults = options.faults;
    fleet_settings.folder = logs;
    for (int port : servers.ports())
        fleet_settings.servers.push_back("http://127.0.0.1:" + std::to_string(port));
    fleet_settings.code = real_code;
    fleet_settings.team_withdraws = [&](const std::string& participant) {
        return server_tests::run_shell(std::string("'") + OYUNLAB_SERVER_EXECUTABLE + "' withdraw " +
                                       participant + " --database '" + url + "' >/dev/null 2>&1") == 0;
    };
    StoreFleet fleet(fleet_settings);
    const auto started = std::chrono::steady_clock::now();
    bool fleet_lived = true;
    std::thread fleet_thread([&] { fleet_lived = fleet.run(); });
    std::vector<std::thread> threads;
    std::vector<char> finished(devices.size(), 0);
    for (std::size_t i = 0; i < devices.size(); ++i)
        threads.emplace_back([&, i] { finished[i] = devices[i].run(code, shared); });

    // Faults placed by the run's own progress: PostgreSQL crashed at even steps of the
    // batches acknowledged, and the research team withdraws a child of device 1 at the first.
    long crashes = 0;
    double seconds_down = 0;  // from each crash until PostgreSQL answers again
    std::set<std::string> withdrawn;
    if (options.faults) {
        bool team_withdrew = false;
        const int steps = options.crashes + 1;
        for (int step = 1; step < steps && !shared.failed; ++step) {
            while (shared.batches_acknowledged < all_batches * step / steps && !shared.failed)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!team_withdrew && options.devices > 1) {
                command(url, "withdraw " + child_id(1, 1));
                withdrawn.insert(child_id(1, 1));
                team_withdrew = true;
            }
            const auto down = std::chrono::steady_clock::now();
            if (cluster.crash_and_restart()) ++crashes;
            seconds_down += std::chrono::duration<double>(std::chrono::steady_clock::now() - down).count();
        }
    }
    for (auto& thread : threads) thread.join();
    fleet_thread.join();
    // A device done before the team's withdrawal hears of it at its next sync.
    for (std::size_t i = 0; i < devices.size(); ++i) finished[i] = finished[i] && devices[i].settle(shared);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const SimulatedDevice& device : devices)
        withdrawn.insert(device.erased().begin(), device.erased().end());

    std::vector<double> latencies;
    for (const SimulatedDevice& device : devices)
        latencies.insert(latencies.end(), device.ack_seconds().begin(), device.ack_seconds().end());
    const double events = static_cast<double>(options.devices) * options.events;
    std::cout << "sync_faults: " << options.devices << " devices x " << options.events
              << " events, batches of " << options.batch << ", " << options.servers << " servers: " << seconds
              << " s, " << events / seconds << " events/s; batch acknowledged p50 "
              << percentile(latencies, 0.5) << " s, p95 " << percentile(latencies, 0.95) << " s\n"
              << "faults: " << servers.restarts() << " servers killed after a commit, " << crashes
              << " PostgreSQL crashes, " << shared.replies_dropped << " replies lost, " << shared.cuts
              << " batches cut half way, " << shared.refusals << " refused or unanswered tries\n"
              << "PostgreSQL down " << seconds_down << " s in all ("
              << (crashes > 0 ? 1000 * seconds_down / static_cast<double>(crashes) : 0)
              << " ms a crash); the devices waited " << static_cast<double>(shared.backoff_ms) / 1000
              << " s after refusals, added up ("
              << static_cast<double>(shared.backoff_ms) / 1000 / options.devices << " s each)\n"
              << "real devices: " << options.real_devices << " x " << options.real_rounds << " rounds; "
              << fleet.faults().killed_sending << " syncs killed sending, " << fleet.faults().killed_answered
              << " killed as the reply came, " << fleet.faults().killed_noting
              << " killed writing the store, " << fleet.faults().restored
              << " stores restored from an older copy, " << fleet.faults().own_withdrawals
              << " withdrawals on a device and " << fleet.faults().team_withdrawals
              << " by the team with rows unsent, " << fleet.faults().failed_syncs << " syncs not through\n";
    const bool all_finished =
        std::all_of(finished.begin(), finished.end(), [](char done) { return done != 0; });
    // Both checks always run, so that the report shows every side.
    const bool simulated_hold = invariant_holds(url, devices, withdrawn);
    const bool real_hold = fleet.invariant_holds(url, withdrawn);
    const bool holds = simulated_hold && real_hold && fleet_lived;
    std::error_code ignored;
    if (holds) std::filesystem::remove_all(logs, ignored);
    return all_finished && holds ? 0 : 1;
}

}  // namespace
}  // namespace sync_faults

int main(int argc, char** argv) {
    try {
        server_tests::OwnCluster cluster;
        return sync_faults::run(sync_faults::parse(argc, argv), cluster);
    } catch (const std::runtime_error& error) {
        std::cerr << "sync_faults: PostgreSQL did not start: " << error.what() << "\n";
        return 1;
    }
}
