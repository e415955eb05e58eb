/*
 * Shows one device to a researcher and revokes it. Both functions put visible_site_condition into
 * their SQL, so a device outside the researcher's sites gives the same result as one that does not
 * exist. device_page reads the device in a single query, builds a table in the researcher's
 * language and hands it to document for the page around it. Its revoke form posts to the device's
 * revoke address.
 */
#include "server/page/DevicePage.h"

#include "server/Database.h"
#include "server/Withdrawal.h"
#include "server/page/Html.h"
#include "server/page/PageHttp.h"
#include "server/page/PageSession.h"

namespace server::page {

namespace {

// Puts the value in as it stands, so the caller must have escaped it; the text helper in
// device_page does so.
std::string row(std::string_view label, const std::string& value, std::string_view name) {
    return "<tr><th>" + std::string(label) + "</th><td data-field=\"" + std::string(name) + "\">" + value +
           "</td></tr>";
}

}  // namespace

std::optional<std::string> device_page(Connection& connection, const Researcher& researcher,
                                       const std::string& device) {
    const Language l = researcher.language;
    // The columns are read by position below, from 0 for the id to 10 for the count of unconfirmed
    // withdrawals, so a new column belongs at the end. The shared conditions fix the aliases d, s
    // and w, and the device is $3 because the study and the researcher's id come first.
    Result found = connection.exec(
        "SELECT d.id, s.name, d.label, to_char(d.last_seen AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), "
        "d.app_version, d.unsent_events, d.unsent_records, d.unsent_consents, d.event_watermark, "
        "to_char(d.revoked_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"'), "
        "(SELECT count(*) FROM withdrawals w WHERE " +
            std::string(kAwaitingConfirmation) + ") FROM devices d JOIN sites s ON s.id = d.site_id WHERE " +
            visible_site_condition(researcher) + " AND d.id = $3",
        {researcher.study, std::to_string(researcher.id), device});
    if (found.rows() != 1) return std::nullopt;
    // Null columns show the given placeholder, so a device that never synced reads "never" rather
    // than an empty cell; stored text is escaped.
    auto text = [&](int column, std::string_view missing = "-") {
        return found.is_null(0, column) ? std::string(missing) : escape(found.text(0, column));
    };
    std::string body = "<table id=\"device\">";
    body += row(say(l, "Okul", "Site"), text(1), "site");
    body += row(say(l, "Etiket", "Label"), text(2), "label");
    body += row(say(l, "Son görülme", "Last seen"), text(3, say(l, "hiç", "never")), "last_seen");
    body += row(say(l, "Uygulama sürümü", "App version"), text(4), "app_version");
    body += row(say(l, "Son bildirilen gönderilmemiş (olay, kayıt, onay)",
                    "Last reported unsent (events, records, consents)"),
                text(5) + ", " + text(6) + ", " + text(7), "unsent");
    body += row(say(l, "Alınan son olay numarası", "Events received through"), text(8), "watermark");
    body +=
        row(say(l, "Onaylanmamış geri çekme", "Withdrawals not confirmed"), text(10), "withdrawals_pending");
    body += row(say(l, "İptal", "Revoked"), text(9, say(l, "hayır", "no")), "revoked");
    body += "</table>";
    // Offered to administrators, and only while revoked_at (column 9) is null.
    if (researcher.admin && found.is_null(0, 9))
        body += "<form id=\"revoke-form\" method=\"post\" action=\"/page/device/" + escape(device) +
                "/revoke\">" + csrf_field(researcher) + "<button>" +
                std::string(say(l, "Cihazı iptal et (sonraki eşitlemesi reddedilir, verisi kalır)",
                                "Revoke the device (its next sync is refused, its data stays)")) +
                "</button></form>";
    // The device goes into the title unescaped because document escapes titles itself; escaping it
    // here would do so twice.
    return document(l, std::string(say(l, "Cihaz ", "Device ")) + device, body, true, researcher.csrf);
}

// coalesce keeps the time of the first revocation, and the update still returns the row, so
// revoking a device twice gives true both times.
bool revoke_device(Connection& connection, const Researcher& researcher, const std::string& device) {
    Result revoked = connection.exec(
        "UPDATE devices d SET revoked_at = coalesce(d.revoked_at, now()) FROM sites s WHERE s.id = d.site_id "
        "AND " +
            visible_site_condition(researcher) + " AND d.id = $3 RETURNING d.id",
        {researcher.study, std::to_string(researcher.id), device});
    return revoked.rows() == 1;
}

}  // namespace server::page
