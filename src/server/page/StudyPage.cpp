/*
 * Builds the study page as one HTML string. Each section helper runs its own query, limited to the
 * sites the researcher may see, and returns its heading with its table or plot; study_page joins
 * them in display order and wraps the result in the page frame. The sections share no state except
 * the per-game totals, which the plays table collects and the completion plot then draws. No
 * transaction is opened here, so sections may reflect slightly different moments while devices
 * sync.
 */
#include "server/page/StudyPage.h"

#include <map>

#include "server/Database.h"
#include "server/Withdrawal.h"
#include "server/page/Html.h"
#include "server/page/PageHttp.h"
#include "server/page/PageSession.h"
#include "server/page/SvgPlots.h"

namespace server::page {

namespace {

// The order is fixed by visible_site_condition: $1 is the study and $2 the researcher's ID. Each
// query that splices in that condition takes exactly these two parameters.
std::vector<Param> scope(const Researcher& researcher) {
    return {researcher.study, std::to_string(researcher.id)};
}

// Only a null is replaced; an empty text stays an empty cell. The database value is escaped but
// the replacement goes in as it is, so pass only fixed text that is valid HTML.
std::string cell(const Result& rows, int row, int column, std::string_view missing = "-") {
    return rows.is_null(row, column) ? std::string(missing) : escape(rows.text(row, column));
}

// A null count shows as 0 here, not as the dash that cell uses by default. The name goes into the
// attribute unescaped, so it must be a plain literal.
std::string number_cell(const Result& rows, int row, int column, std::string_view name) {
    return "<td class=\"n\" data-count=\"" + std::string(name) + "\">" + cell(rows, row, column, "0") +
           "</td>";
}

// Each figure is its own subquery, so a visible site keeps its row even with no devices or
// children. Joining the tables instead would multiply the counts: 3 devices and 20 children would
// make 60 rows.
std::string sites_table(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    // The cells below read these columns by position, 0 to 8, so the list, the header and the row
    // code must change together. A child counts as consented with a consent in its own name, or
    // when a device of the site holds one that is not for a child. One such consent covers the
    // whole site: with 20 children registered, all 20 count.
    Result sites = connection.exec(
        "SELECT s.id, s.name, "
        "(SELECT count(*) FROM devices d WHERE d.site_id = s.id AND d.last_seen > now() - interval '1 day'), "
        "(SELECT count(*) FROM devices d WHERE d.site_id = s.id AND d.last_seen > now() - interval '7 "
        "days'), "
        "(SELECT to_char(max(d.last_seen) AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"') FROM devices d "
        "WHERE d.site_id = s.id), "
        "(SELECT count(*) FROM site_participants p WHERE p.site_id = s.id), "
        "(SELECT count(*) FROM site_participants p WHERE p.site_id = s.id AND (EXISTS (SELECT 1 FROM "
        "consents c "
        "WHERE c.participant = p.participant) OR EXISTS (SELECT 1 FROM consents c JOIN devices d ON d.id = "
        "c.device_id WHERE d.site_id = s.id AND NOT c.for_child))), "
        "(SELECT coalesce(sum(e.events), 0) FROM device_event_days e JOIN devices d ON d.id = e.device_id "
        "WHERE d.site_id = s.id), "
        "(SELECT count(*) FROM quarantine q JOIN devices d ON d.id = q.device_id WHERE d.site_id = s.id) "
        "FROM sites s WHERE " +
            visible_site_condition(researcher) + " ORDER BY s.name, s.id",
        scope(researcher));
    std::string html = "<h2>" + std::string(say(l, "Okullar", "Sites")) +
                       "</h2><table id=\"sites\"><tr><th>" + std::string(say(l, "Okul", "Site")) +
                       "</th><th>" + std::string(say(l, "Son gün etkin cihaz", "Devices active, last day")) +
                       "</th><th>" +
                       std::string(say(l, "Son hafta etkin cihaz", "Devices active, last week")) +
                       "</th><th>" + std::string(say(l, "Son eşitleme", "Last sync")) + "</th><th>" +
                       std::string(say(l, "Kayıtlı çocuk", "Children registered")) + "</th><th>" +
                       std::string(say(l, "Onaylı çocuk", "Children with consent")) + "</th><th>" +
                       std::string(say(l, "Olay", "Events")) + "</th><th>" +
                       std::string(say(l, "Karantina", "Quarantined")) + "</th></tr>";
    // The nine columns fill eight cells, because the name and the ID share the first one. The last
    // sync is null when no device of the site has been seen, which shows as "never".
    for (int row = 0; row < sites.rows(); ++row)
        html += "<tr data-site=\"" + cell(sites, row, 0) + "\"><td>" + cell(sites, row, 1) + " <small>" +
                cell(sites, row, 0) + "</small></td>" + number_cell(sites, row, 2, "active_day") +
                number_cell(sites, row, 3, "active_week") + "<td>" +
                cell(sites, row, 4, say(l, "hiç", "never")) + "</td>" +
                number_cell(sites, row, 5, "children") + number_cell(sites, row, 6, "consented") +
                number_cell(sites, row, 7, "events") + number_cell(sites, row, 8, "quarantined") + "</tr>";
    return html + "</table>";
}

// Besides its HTML, this appends one total per game to games, so the caller passes an empty vector
// and reads it only afterwards. The totals cover just the sites this researcher may see.
std::string plays_table(Connection& connection, const Researcher& researcher,
                        std::vector<GameCompletion>& games) {
    const Language l = researcher.language;
    // The inner joins leave out a site with no recorded plays; it still appears in the sites
    // table.
    Result plays = connection.exec(
        "SELECT s.id, s.name, g.game, sum(g.started), sum(g.completed), sum(g.left_early) FROM "
        "device_game_plays g "
        "JOIN devices d ON d.id = g.device_id JOIN sites s ON s.id = d.site_id WHERE " +
            visible_site_condition(researcher) +
            " GROUP BY s.id, s.name, g.game ORDER BY s.name, s.id, g.game",
        scope(researcher));
    // Rows arrive ordered by site, so one game can turn up several times far apart. The map
    // gathers them by game and later yields them sorted by game name.
    std::map<std::string, GameCompletion> per_game;
    std::string html = "<h2>" + std::string(say(l, "Oyunlar", "Plays per game")) +
                       "</h2><table id=\"plays\"><tr><th>" + std::string(say(l, "Okul", "Site")) +
                       "</th><th>" + std::string(say(l, "Oyun", "Game")) + "</th><th>" +
                       std::string(say(l, "Başlanan", "Started")) + "</th><th>" +
                       std::string(say(l, "Tamamlanan", "Completed")) + "</th><th>" +
                       std::string(say(l, "Yarıda bırakılan", "Left")) + "</th></tr>";
    for (int row = 0; row < plays.rows(); ++row) {
        html += "<tr data-site=\"" + cell(plays, row, 0) + "\" data-game=\"" + cell(plays, row, 2) +
                "\"><td>" + cell(plays, row, 1) + "</td><td>" + cell(plays, row, 2) + "</td>" +
                number_cell(plays, row, 3, "started") + number_cell(plays, row, 4, "completed") +
                number_cell(plays, row, 5, "left") + "</tr>";
        // The first row of a game creates its entry, and later sites add to it: 4 plays started at
        // one site and 6 at another give 10. Plays left early are shown in the table but not added
        // up.
        GameCompletion& game = per_game[plays.text(row, 2)];
        game.game = plays.text(row, 2);
        game.started += plays.integer(row, 3);
        game.completed += plays.integer(row, 4);
    }
    for (auto& [name, game] : per_game) games.push_back(game);
    return html + "</table>";
}

// Turns one sorted result into a series of days for each site, in a single pass.
std::string events_plot(Connection& connection, const Researcher& researcher) {
    // The strict comparison keeps today and the 59 days before it, 60 in all. Days without events
    // are dropped by HAVING, so a series can skip dates and the plot must go by the date, not by
    // the position.
    Result days = connection.exec(
        "SELECT s.name, to_char(e.day, 'YYYY-MM-DD'), sum(e.events) FROM device_event_days e JOIN devices d "
        "ON "
        "d.id = e.device_id JOIN sites s ON s.id = d.site_id WHERE " +
            visible_site_condition(researcher) +
            " AND e.day > current_date - 60 GROUP BY s.id, s.name, e.day HAVING sum(e.events) > 0 "
            "ORDER BY s.name, s.id, e.day",
        scope(researcher));
    std::vector<SiteDays> sites;
    for (int row = 0; row < days.rows(); ++row) {
        // A new series starts when the name differs from the previous row's, which works only
        // because ORDER BY keeps a site's rows together. Rows A, A, B give two series, with two
        // days and one.
        if (sites.empty() || sites.back().site != days.text(row, 0)) sites.push_back({days.text(row, 0), {}});
        sites.back().days.emplace_back(days.text(row, 1), days.integer(row, 2));
    }
    return "<h2>" +
           std::string(
               say(researcher.language, "Günlük olaylar (son 60 gün)", "Events per day (last 60 days)")) +
           "</h2>" + events_per_day_plot(researcher.language, sites);
}

// Revoked devices stay in this list and are marked, although they no longer count among the
// devices a withdrawal waits for.
std::string devices_table(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    // The last column is a boolean, which PostgreSQL sends in text form as "t" or "f"; the row
    // code compares it with "t".
    Result devices = connection.exec(
        "SELECT d.id, s.name, d.label, to_char(d.last_seen AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), "
        "d.app_version, d.unsent_events, d.revoked_at IS NOT NULL FROM devices d JOIN sites s ON s.id = "
        "d.site_id "
        "WHERE " +
            visible_site_condition(researcher) + " ORDER BY s.name, d.enrolled_at, d.id",
        scope(researcher));
    std::string html = "<h2>" + std::string(say(l, "Cihazlar", "Devices")) +
                       "</h2><table id=\"devices\"><tr><th>" + std::string(say(l, "Cihaz", "Device")) +
                       "</th><th>" + std::string(say(l, "Okul", "Site")) + "</th><th>" +
                       std::string(say(l, "Son görülme", "Last seen")) + "</th><th>" +
                       std::string(say(l, "Sürüm", "App version")) + "</th><th>" +
                       std::string(say(l, "Gönderilmemiş olay", "Unsent events")) + "</th></tr>";
    // Each missing value has its own form: no label leaves nothing, no last contact reads "never",
    // and an unknown version or unsent count shows a dash. The count goes through cell, not
    // number_cell, so unknown is not shown as 0.
    for (int row = 0; row < devices.rows(); ++row)
        html += "<tr><td><a href=\"/page/device/" + cell(devices, row, 0) + "\">" + cell(devices, row, 0) +
                "</a> " + cell(devices, row, 2, "") +
                (devices.text(row, 6) == "t"
                     ? " <strong>" + std::string(say(l, "iptal edildi", "revoked")) + "</strong>"
                     : "") +
                "</td><td>" + cell(devices, row, 1) + "</td><td>" +
                cell(devices, row, 3, say(l, "hiç", "never")) + "</td><td>" + cell(devices, row, 4) +
                "</td><td class=\"n\">" + cell(devices, row, 5) + "</td></tr>";
    return html + "</table>";
}

// Lists withdrawals whether or not devices are still waiting; one that waits for none stays in the
// table as "all confirmed".
std::string pending_withdrawals(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    // The site condition appears twice, each time on its own s. The inner one limits which devices
    // are named, the outer one which withdrawals are listed. A viewer of one site therefore sees a
    // withdrawal that touched that site, with only that site's devices, and "all confirmed" speaks
    // for those alone. The newest 200 are shown.
    Result pending = connection.exec(
        "SELECT w.id, w.participant, to_char(w.applied_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), "
        "coalesce((SELECT string_agg(d.id, ' ' ORDER BY d.id) FROM devices d JOIN sites s ON s.id = "
        "d.site_id WHERE " +
            visible_site_condition(researcher) + " AND d.revoked_at IS NULL AND " +
            std::string(kAwaitingConfirmation) +
            "), '') FROM withdrawals w WHERE w.study_id = $1 AND EXISTS (SELECT 1 FROM "
            "withdrawal_sites ws "
            "JOIN sites s ON s.id = ws.site_id WHERE ws.withdrawal_id = w.id AND " +
            visible_site_condition(researcher) + ") ORDER BY w.id DESC LIMIT 200",
        scope(researcher));
    std::string html =
        "<h2>" + std::string(say(l, "Geri çekilen çocuklar", "Withdrawals")) +
        "</h2><table id=\"withdrawals\"><tr><th>" + std::string(say(l, "Çocuk", "Participant")) +
        "</th><th>" + std::string(say(l, "Tarih", "When")) + "</th><th>" +
        std::string(say(l, "Henüz onaylamayan cihazlar", "Devices not yet confirmed")) + "</th></tr>";
    for (int row = 0; row < pending.rows(); ++row) {
        // The coalesce in the query makes this an empty text, never null, when no visible device
        // is waiting.
        const std::string devices = pending.text(row, 3);
        html += "<tr data-participant=\"" + cell(pending, row, 1) + "\"><td>" + cell(pending, row, 1) +
                "</td><td>" + cell(pending, row, 2) + "</td><td class=\"pending\">" +
                (devices.empty() ? std::string(say(l, "hepsi onayladı", "all confirmed")) : escape(devices)) +
                "</td></tr>";
    }
    return html + "</table>";
}

// Shows where each quarantined row came from and its number, but not its content.
std::string quarantine_list(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    // Only the newest 100 rows are listed, while the count in the sites table has no limit: with
    // 130 rows at a site, that table says 130 and this one stops at 100.
    Result rows = connection.exec(
        "SELECT q.device_id, q.table_name, q.number, to_char(q.received_at AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD HH24:MI\"Z\"') FROM quarantine q JOIN devices d ON d.id = q.device_id JOIN sites s ON "
        "s.id = "
        "d.site_id WHERE " +
            visible_site_condition(researcher) + " ORDER BY q.id DESC LIMIT 100",
        scope(researcher));
    // The paragraph takes the id that the table has otherwise, so the page has an element with the
    // id "quarantine" in both cases.
    if (rows.rows() == 0)
        return "<h2>" + std::string(say(l, "Karantina", "Quarantined rows")) + "</h2><p id=\"quarantine\">" +
               std::string(say(l, "Karantinada satır yok.", "No row is quarantined.")) + "</p>";
    std::string html =
        "<h2>" + std::string(say(l, "Karantina", "Quarantined rows")) + "</h2><p class=\"note\">" +
        std::string(say(l,
                        "Bu satırlar saklanan bir satırla aynı anahtarı taşıyor ama içerikleri "
                        "farklı; saklandılar, uygulanmadılar.",
                        "These rows carry the key of a stored row with other content; they are kept, "
                        "never applied.")) +
        "</p><table id=\"quarantine\"><tr><th>" + std::string(say(l, "Cihaz", "Device")) + "</th><th>" +
        std::string(say(l, "Tablo", "Table")) + "</th><th>" + std::string(say(l, "Numara", "Number")) +
        "</th><th>" + std::string(say(l, "Geliş", "Received")) + "</th></tr>";
    for (int row = 0; row < rows.rows(); ++row)
        html += "<tr><td>" + cell(rows, row, 0) + "</td><td>" + cell(rows, row, 1) + "</td><td class=\"n\">" +
                cell(rows, row, 2) + "</td><td>" + cell(rows, row, 3) + "</td></tr>";
    return html + "</table>";
}

// Both forms carry the session's CSRF field and change nothing until posted. The preset 1 use and
// 7 days lie within the ranges enrolment_code_page accepts, 1 to 10000 and 1 to 365.
std::string administrator_forms(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    // The list offers just the sites that pass the visibility condition. enrolment_code_page
    // applies the same condition to the site it is given, so it does not depend on this list.
    Result sites = connection.exec("SELECT s.id, s.name FROM sites s WHERE " +
                                       visible_site_condition(researcher) + " ORDER BY s.name, s.id",
                                   scope(researcher));
    std::string options;
    // The option's value is the site ID, which is what gets posted; the name is only for reading.
    for (int row = 0; row < sites.rows(); ++row)
        options += "<option value=\"" + cell(sites, row, 0) + "\">" + cell(sites, row, 1) + "</option>";
    return "<h2>" + std::string(say(l, "Cihaz bağlama kodu", "Enrolment code")) +
           "</h2><form id=\"enrol-form\" method=\"post\" action=\"/page/enrol-code\">" +
           csrf_field(researcher) + "<label>" + std::string(say(l, "Okul", "Site")) +
           " <select name=\"site\">" + options + "</select></label> <label>" +
           std::string(say(l, "Kullanım", "Uses")) +
           " <input name=\"uses\" value=\"1\" size=\"4\"></label> <label>" +
           std::string(say(l, "Gün", "Days")) +
           " <input name=\"days\" value=\"7\" size=\"4\"></label> <button>" +
           std::string(say(l, "Kod oluştur", "Create code")) + "</button></form><h2>" +
           std::string(say(l, "Bir çocuğu geri çek", "Withdraw a child")) +
           "</h2><form id=\"withdraw-form\" method=\"post\" action=\"/page/withdraw\">" +
           csrf_field(researcher) + "<label>" + std::string(say(l, "Katılımcı kimliği", "Participant ID")) +
           " <input name=\"participant\" placeholder=\"P-…\"></label> <button>" +
           std::string(say(l, "Geri çek ve sil", "Withdraw and delete")) + "</button></form>";
}

}  // namespace

// The order of the calls is the order on the page, and each helper returns complete HTML, so a
// section can be moved freely, except that the completion plot must stay after the plays table.
std::string study_page(Connection& connection, const Researcher& researcher) {
    Result study = connection.exec("SELECT name FROM studies WHERE id = $1", {researcher.study});
    // Without a matching study row the title falls back to the study's ID.
    const std::string name = study.rows() == 1 ? study.text(0, 0) : researcher.study;
    std::vector<GameCompletion> games;
    std::string body =
        "<p>" + escape(researcher.email) + " · " +
        std::string(researcher.admin ? say(researcher.language, "çalışma yöneticisi", "study administrator")
                                     : say(researcher.language, "okul izleyicisi", "site viewer")) +
        "</p>";
    body += sites_table(connection, researcher);
    // Fills games, which is still empty before this call; drawing the plot first would give it no
    // games.
    body += plays_table(connection, researcher, games);
    body += "<h2>" + std::string(say(researcher.language, "Oyuna göre tamamlanma", "Completion per game")) +
            "</h2>" + completion_plot(researcher.language, games);
    body += events_plot(connection, researcher);
    body += devices_table(connection, researcher);
    body += pending_withdrawals(connection, researcher);
    body += quarantine_list(connection, researcher);
    // A site viewer's page ends with the quarantine list; the forms are added for an administrator
    // only.
    if (researcher.admin) body += administrator_forms(connection, researcher);
    return document(researcher.language, name, body, true, researcher.csrf);
}

}  // namespace server::page
