/*
 * Carries out the administration commands of the server's command line on its database. Each
 * command checks its words and options, runs its SQL with the given values passed as parameters,
 * and writes a result for the person at the terminal; wrong input ends in a CommandError that says
 * what was expected. The commands build on each other through printed IDs: a study's ID is needed
 * to make a site, and a site's ID to make an enrolment code. Listings are tab-separated under one
 * heading line, or a single sentence when there is nothing to list.
 */
#include "server/AdminCommands.h"

#include <charconv>

#include "research/ParticipantId.h"
#include "server/Database.h"
#include "server/Secrets.h"
#include "server/ServerArguments.h"
#include "server/Withdrawal.h"

namespace server {

namespace {

// An option given with an empty value is refused like a missing one, so callers always get a
// non-empty string.
std::string required_option(const ServerArguments& arguments, const std::string& name,
                            const std::string& usage) {
    const auto value = arguments.option(name);
    if (!value || value->empty()) throw CommandError("--" + name + " is missing; usage: " + usage);
    return *value;
}

// Accepts the text only when all of it is a number within both bounds, which are themselves
// allowed. "12x" parses as 12 but stops before the end, so it is refused; so are an empty text, a
// leading space or plus sign, and a number too large for int.
int whole_number(const std::string& text, const std::string& name, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        throw CommandError("--" + name + " must be a whole number from " + std::to_string(lowest) + " to " +
                           std::to_string(highest) + ", not \"" + text + "\"");
    return value;
}

std::string cell(const Result& result, int row, int column, const char* missing = "-") {
    return result.is_null(row, column) ? missing : result.text(row, column);
}

// Lists revoked devices too, in the order they were enrolled. The last column counts the
// withdrawals a device has yet to confirm. That condition is spliced in as SQL text shared with
// withdrawals_command, so the aliases d and w have to stay the same in both queries.
void list_devices(Connection& connection, std::ostream& out) {
    Result found = connection.exec(
        "SELECT d.id, s.study_id, d.site_id, d.label, CASE WHEN d.revoked_at IS NULL THEN 'active' ELSE "
        "'revoked' END, "
        "to_char(d.last_seen AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), d.event_watermark, "
        "d.unsent_events, d.unsent_records, d.unsent_consents, "
        "(SELECT count(*) FROM withdrawals w WHERE " +
        std::string(kAwaitingConfirmation) +
        ") "
        "FROM devices d JOIN sites s ON s.id = d.site_id ORDER BY d.enrolled_at, d.id");
    if (found.rows() == 0) {
        out << "no device is enrolled yet\n";
        return;
    }
    out << "device\tstudy\tsite\tlabel\tstate\tlast sync\tevents through\tunsent (events, records, "
           "consents)\t"
           "withdrawals not confirmed\n";
    // The last sync and the three unsent counts may be NULL and go through cell(): a device that
    // has not synced shows "never", an unknown count "-".
    for (int row = 0; row < found.rows(); ++row)
        out << found.text(row, 0) << '\t' << found.text(row, 1) << '\t' << found.text(row, 2) << '\t'
            << found.text(row, 3) << '\t' << found.text(row, 4) << '\t' << cell(found, row, 5, "never")
            << '\t' << found.text(row, 6) << '\t' << cell(found, row, 7) << ", " << cell(found, row, 8)
            << ", " << cell(found, row, 9) << '\t' << found.text(row, 10) << '\n';
}

}  // namespace

void study_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    const std::string usage = "oyunlab-server study create NAME [--no-consent]";
    // The command itself is words[0], so exactly three words are needed; a name with spaces must
    // be quoted in the shell or it counts as several.
    if (arguments.words.size() != 3 || arguments.words[1] != "create") throw CommandError("usage: " + usage);
    const std::string id = new_id("S-");
    // The flag is negative but the column positive: without --no-consent the study requires a
    // consent.
    const bool consent = !arguments.flag("no-consent");
    connection.exec("INSERT INTO studies (id, name, requires_consent) VALUES ($1, $2, $3)",
                    {id, arguments.words[2], consent ? "true" : "false"});
    out << "study \"" << arguments.words[2] << "\" created"
        << (consent ? " (exports hold only children with a consent)" : " (exports hold every child)") << ": "
        << id << '\n';
}

void site_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    const std::string usage = "oyunlab-server site create --study ID NAME";
    if (arguments.words.size() != 3 || arguments.words[1] != "create") throw CommandError("usage: " + usage);
    const std::string study = required_option(arguments, "study", usage);
    // Looked up before the insert, so that a mistyped ID gets a message naming the command that
    // makes a study.
    if (connection.exec("SELECT 1 FROM studies WHERE id = $1", {study}).rows() == 0)
        throw CommandError("there is no study " + study + " (oyunlab-server study create NAME makes one)");
    const std::string id = new_id("T-");
    connection.exec("INSERT INTO sites (id, study_id, name) VALUES ($1, $2, $3)",
                    {id, study, arguments.words[2]});
    out << "site \"" << arguments.words[2] << "\" of study " << study << " created: " << id << '\n';
}

// Without options the code works once and for 7 days. The code is made here, and only the hash of
// its normalised form goes into enrol_codes, so the printed line is the one place to copy it from;
// the table cannot give it back.
void enrol_code_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    const std::string usage = "oyunlab-server enrol-code --site ID [--uses N] [--days D]";
    const std::string site = required_option(arguments, "site", usage);
    const int uses = whole_number(arguments.option("uses").value_or("1"), "uses", 1, 10000);
    const int days = whole_number(arguments.option("days").value_or("7"), "days", 1, 365);
    if (connection.exec("SELECT 1 FROM sites WHERE id = $1", {site}).rows() == 0)
        throw CommandError("there is no site " + site +
                           " (oyunlab-server site create --study ID NAME makes one)");
    const std::string code = new_enrol_code();
    // The expiry is worked out by the database clock and returned by the same statement, so the
    // printed time is the stored one, cut to the minute. The numbers are sent as text, hence the
    // casts to integer.
    Result made = connection.exec(
        "INSERT INTO enrol_codes (code_hash, site_id, uses_left, expires_at) "
        "VALUES ($1, $2, $3::integer, now() + make_interval(days => $4::integer)) "
        "RETURNING to_char(expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"')",
        {sha256_bytea(normalised_code(code)), site, std::to_string(uses), std::to_string(days)});
    out << "enrolment code for site " << site << ", " << uses << (uses == 1 ? " use" : " uses") << ", until "
        << made.text(0, 0) << ": " << code << '\n';
}

// The bare command lists the devices; with "revoke ID" it revokes one.
void devices_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    if (arguments.words.size() == 1) return list_devices(connection, out);
    if (arguments.words.size() != 3 || arguments.words[1] != "revoke")
        throw CommandError("usage: oyunlab-server devices [revoke ID]");
    const std::string& id = arguments.words[2];
    // Revoking twice keeps the first time, thanks to coalesce, and still returns the row. No row
    // therefore means that the ID is unknown, not that the device was already revoked.
    Result revoked = connection.exec(
        "UPDATE devices SET revoked_at = coalesce(revoked_at, now()) WHERE id = $1 RETURNING id", {id});
    if (revoked.rows() == 0)
        throw CommandError("there is no device " + id + " (oyunlab-server devices lists them)");
    out << "device " << id << " revoked: its next sync is refused, its data stays\n";
}

namespace {

/// The study a research team's withdrawal is for: --study, else the one study the child was
/// seen in (or withdrawn from), else the only study there is.
std::string withdrawal_study(Connection& connection, const ServerArguments& arguments,
                             const std::string& participant) {
    // A study named with --study only has to exist; whether the child was seen in it is not
    // checked here.
    if (const auto study = arguments.option("study")) {
        if (connection.exec("SELECT 1 FROM studies WHERE id = $1", {*study}).rows() == 0)
            throw CommandError("there is no study " + *study);
        return *study;
    }
    // UNION drops duplicates, so a child seen at two sites of one study yields one row. Earlier
    // withdrawals count as well, so that a repeated withdrawal finds its study even when no site
    // lists the child any more.
    Result seen = connection.exec(
        "SELECT s.study_id FROM site_participants p JOIN sites s ON s.id = p.site_id WHERE p.participant = "
        "$1 "
        "UNION SELECT w.study_id FROM withdrawals w WHERE w.participant = $1 ORDER BY 1",
        {participant});
    // A child seen nowhere may still be withdrawn: all studies become candidates, and a sole one
    // is taken. With two, say S-1 and S-2, the error below lists "S-1, S-2" and asks for --study.
    if (seen.rows() == 0) seen = connection.exec("SELECT id FROM studies ORDER BY id");
    if (seen.rows() == 1) return seen.text(0, 0);
    if (seen.rows() == 0) throw CommandError("there is no study yet, so no child to withdraw");
    std::string studies;
    for (int row = 0; row < seen.rows(); ++row) studies += (row ? ", " : "") + seen.text(row, 0);
    throw CommandError(participant + " could be in studies " + studies +
                       "; say which with --study ID (a withdrawal acts within one study)");
}

}  // namespace

// Checks the ID before touching the database, then looks up the study and deletes within one
// transaction. If no single study can be found, the CommandError leaves before the commit.
void withdraw_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    if (arguments.words.size() != 2 || arguments.words[1].empty())
        throw CommandError("usage: oyunlab-server withdraw [--study ID] PARTICIPANT");
    // A hand-copied ID is read as the device wrote it; any other text (a name typed by
    // mistake) is refused and not echoed.
    const std::optional<std::string> written = research::written_participant_id(arguments.words[1]);
    if (!written)
        throw CommandError("withdraw takes a participant ID of the form P-XXXX-XXXX-XXXX, not a name");
    const std::string& participant = *written;
    Transaction transaction(connection);
    // Comes before the study is looked up, because that lookup reads the participant's rows that
    // the withdrawal then acts on.
    lock_participants(connection, {}, {participant});
    const std::string study = withdrawal_study(connection, arguments, participant);
    const WithdrawalOutcome outcome =
        withdraw_participant(connection, study, participant, std::nullopt, std::nullopt);
    transaction.commit();
    // Written after the commit, so success is not reported for a withdrawal that failed to commit.
    // A repeated withdrawal deletes again, and the counts are those of this run.
    out << participant << (outcome.fresh ? " withdrawn" : " was withdrawn before; deleted again")
        << " from study " << study << ": " << outcome.events << " events, " << outcome.records << " records, "
        << outcome.consents
        << " consents deleted; every device of the study erases the child at its next sync "
           "(oyunlab-server withdrawals shows which have not yet confirmed): "
        << outcome.id << '\n';
}

// Shows one line per withdrawal with the devices still to confirm it. Revoked devices are left
// out, as their syncs are refused and they would stay on the list for good. A withdrawal without
// an origin device is shown as made by the research team.
void withdrawals_command(Connection& connection, const ServerArguments&, std::ostream& out) {
    Result found = connection.exec(
        "SELECT w.id, w.study_id, w.participant, coalesce(w.origin_device, 'research team'), "
        "to_char(w.applied_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), "
        "coalesce((SELECT string_agg(d.id, ' ' ORDER BY d.id) FROM devices d WHERE d.revoked_at IS NULL "
        "AND " +
        std::string(kAwaitingConfirmation) + "), '') FROM withdrawals w ORDER BY w.id");
    if (found.rows() == 0) {
        out << "no child has been withdrawn\n";
        return;
    }
    out << "withdrawal\tstudy\tparticipant\tby\tat\tdevices not yet confirmed\n";
    for (int row = 0; row < found.rows(); ++row) {
        // string_agg gives NULL when no device matches, which the query turns into an empty text;
        // that is printed as "none".
        const std::string pending = found.text(row, 5);
        for (int column = 0; column < 5; ++column) out << found.text(row, column) << '\t';
        out << (pending.empty() ? "none" : pending) << '\n';
    }
}

// Only reads: rows are shown in the order of their quarantine IDs, with the content as the last
// column because its length varies.
void quarantine_command(Connection& connection, const ServerArguments&, std::ostream& out) {
    Result found = connection.exec(
        "SELECT q.device_id, q.table_name, q.number, to_char(q.received_at AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD HH24:MI\"Z\"'), q.content::text FROM quarantine q ORDER BY q.id");
    if (found.rows() == 0) {
        out << "nothing is quarantined\n";
        return;
    }
    out << "device\ttable\tnumber\treceived\tcontent sent (the stored row is kept)\n";
    for (int row = 0; row < found.rows(); ++row)
        out << found.text(row, 0) << '\t' << found.text(row, 1) << '\t' << found.text(row, 2) << '\t'
            << found.text(row, 3) << '\t' << found.text(row, 4) << '\n';
}

}  // namespace server
