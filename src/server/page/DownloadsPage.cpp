/*
 * Lists the download links and the study's download log, and writes that log. log_download adds an
 * entry for each download, and downloads_page compares the entry's time with later withdrawals to
 * name the children whose rows an old copy may still hold. What a researcher sees depends on their
 * role: administrators get the whole study's log, others their own entries.
 */
#include "server/page/DownloadsPage.h"

#include "server/Database.h"
#include "server/page/Html.h"
#include "server/page/PageSession.h"

namespace server::page {

std::string downloads_page(Connection& connection, const Researcher& researcher) {
    const Language l = researcher.language;
    std::string body = "<table id=\"tables\"><tr><th>" + std::string(say(l, "Tablo", "Table")) +
                       "</th><th>CSV</th><th>JSON</th></tr>";
    // Each name serves as the label and as the file name in both links, so it must be one the
    // download address accepts.
    for (const char* table : {"records", "plays", "events", "consents", "codebook"})
        body += "<tr><td>" + std::string(table) + "</td><td><a href=\"/page/download/" + table + ".csv\">" +
                table + ".csv</a></td><td><a href=\"/page/download/" + table + ".json\">" + table +
                ".json</a></td></tr>";
    // In the query below, $3 is true for an administrator and so switches off the filter on the
    // researcher's own entries. A withdrawal counts when its applied_at is later than the
    // download, even by moments: one applied at 10:05 is listed against a copy taken at 10:00, not
    // against one taken at 10:10. The newest 200 downloads are shown.
    body += "</table><h2>" + std::string(say(l, "İndirme kaydı", "Download log")) + "</h2>";
    // A site viewer sees their own downloads, and only the withdrawals of their sites.
    Result log = connection.exec(
        "SELECT o.id, r.email, o.table_name || '.' || o.format, to_char(o.at AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD HH24:MI:SS\"Z\"'), coalesce((SELECT string_agg(w.participant, ' ' ORDER BY w.id) FROM "
        "withdrawals w WHERE w.applied_at > o.at AND EXISTS (SELECT 1 FROM withdrawal_sites ws JOIN sites s "
        "ON s.id "
        "= ws.site_id WHERE ws.withdrawal_id = w.id AND " +
            visible_site_condition(researcher) +
            ")), '') FROM downloads o JOIN researchers r ON r.id = o.researcher_id WHERE o.study_id = $1 AND "
            "($3 OR "
            "o.researcher_id = $2::bigint) ORDER BY o.id DESC LIMIT 200",
        {researcher.study, std::to_string(researcher.id), researcher.admin ? "true" : "false"});
    body += "<table id=\"download-log\"><tr><th>" + std::string(say(l, "Kim", "Who")) + "</th><th>" +
            std::string(say(l, "Ne", "What")) + "</th><th>" + std::string(say(l, "Ne zaman", "When")) +
            "</th><th>" +
            std::string(say(l, "O zamandan beri geri çekilenler (o kopyadan da silinmeli)",
                            "Withdrawn since (delete them from that copy too)")) +
            "</th></tr>";
    // Columns follow the query's order: id, e-mail, file, time, participants. With nobody
    // withdrawn since, coalesce gives an empty text and the last cell stays empty.
    for (int row = 0; row < log.rows(); ++row)
        body += "<tr data-download=\"" + escape(log.text(row, 0)) + "\"><td>" + escape(log.text(row, 1)) +
                "</td><td>" + escape(log.text(row, 2)) + "</td><td>" + escape(log.text(row, 3)) +
                "</td><td class=\"withdrawn-since\">" + escape(log.text(row, 4)) + "</td></tr>";
    body += "</table>";
    return document(l, say(l, "İndirmeler", "Downloads"), body, true, researcher.csrf);
}

// The id and time are left to the table to fill in. As the entry is made before the rows are sent,
// a withdrawal applied during the download is later than it and shows up in the log.
void log_download(Connection& connection, const Researcher& researcher, const std::string& table,
                  const std::string& format) {
    connection.exec(
        "INSERT INTO downloads (researcher_id, study_id, table_name, format) VALUES ($1::bigint, $2, $3, $4)",
        {std::to_string(researcher.id), researcher.study, table, format});
}

}  // namespace server::page
