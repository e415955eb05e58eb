/*
 * Carries out the two changes a researcher can make from the study page and builds the page that
 * reports each. Both functions first check that the request lies within the researcher's study,
 * and return nothing, without a change, when it does not. The enrolment code is made and stored as
 * a hash, while a withdrawal checks, deletes and lists the waiting devices inside one transaction.
 */
#include "server/page/StudyActions.h"

#include <charconv>

#include "server/Database.h"
#include "server/Secrets.h"
#include "server/Withdrawal.h"
#include "server/page/Html.h"
#include "server/page/PageSession.h"
#include "server/page/QrSvg.h"

namespace server::page {

namespace {

// The whole text must be the number: "7" gives 7, while "", "+7", " 7" and "7x" give nothing. A
// number too large for int sets the error, so it is refused before the range is looked at.
std::optional<int> whole_number(const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> enrolment_code_page(Connection& connection, const Researcher& researcher,
                                               const std::string& site, const std::string& uses_text,
                                               const std::string& days_text) {
    const auto uses = whole_number(uses_text, 1, 10000);
    const auto days = whole_number(days_text, 1, 365);
    if (!uses || !days) return std::nullopt;
    // The visibility condition uses $1 and $2, so the site must be $3. An unknown site and one the
    // researcher may not see both give no row, and the caller cannot tell them apart.
    Result named = connection.exec(
        "SELECT s.name FROM sites s WHERE " + visible_site_condition(researcher) + " AND s.id = $3",
        {researcher.study, std::to_string(researcher.id), site});
    if (named.rows() != 1) return std::nullopt;
    // The plain code exists only in this call and the page it returns. The table gets the hash of
    // its normalised form, so a code typed later matches only if it is normalised the same way
    // before hashing.
    const std::string code = new_enrol_code();
    // The database clock sets the expiry, and RETURNING hands back the stored time, so the page
    // shows exactly what was saved.
    Result made = connection.exec(
        "INSERT INTO enrol_codes (code_hash, site_id, uses_left, expires_at) "
        "VALUES ($1, $2, $3::integer, now() + make_interval(days => $4::integer)) "
        "RETURNING to_char(expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI\"Z\"')",
        {sha256_bytea(normalised_code(code)), site, std::to_string(*uses), std::to_string(*days)});
    const Language l = researcher.language;
    const std::string body =
        "<p>" + escape(named.text(0, 0)) + " · " + std::to_string(*uses) + " " +
        std::string(say(l, "kullanım", *uses == 1 ? "use" : "uses")) + " · " +
        std::string(say(l, "son geçerlilik ", "valid until ")) + escape(made.text(0, 0)) +
        "</p><p><code class=\"big\" id=\"enrol-code\">" + escape(code) + "</code></p>" + qr_svg(code) +
        "<p>" +
        std::string(
            say(l,
                "Veri ekranında \"Sunucuya bağla\"ya sunucunun adresini ve bu kodu yazın. Kod bu sayfadan "
                "sonra bir daha gösterilmez.",
                "On the data screen, type the server's address and this code under \"Sunucuya bağla\". The "
                "code is not shown again after this page.")) +
        "</p><p><a href=\"/page/study\">" + std::string(say(l, "Çalışma sayfası", "Study page")) + "</a></p>";
    return document(l, say(l, "Cihaz bağlama kodu", "Enrolment code"), body, true, researcher.csrf);
}

std::optional<std::string> withdrawal_page(Connection& connection, const Researcher& researcher,
                                           const std::string& participant) {
    Transaction transaction(connection);
    // Locked before the check, so that the check and the deletion both run under the lock.
    lock_participants(connection, {}, {participant});
    // Seen at a site of this study, or withdrawn from it before: never a child of another
    // study, and the withdrawal erases the child from this study's devices only.
    Result ours = connection.exec(
        "SELECT 1 FROM site_participants p JOIN sites s ON s.id = p.site_id WHERE s.study_id = $1 AND "
        "p.participant = $2 UNION SELECT 1 FROM withdrawals w WHERE w.study_id = $1 AND w.participant = $2",
        {researcher.study, participant});
    // Because the query also looks in withdrawals, a repeated request for the same child still
    // passes here after its site rows are gone.
    if (ours.rows() == 0) return std::nullopt;
    const WithdrawalOutcome outcome =
        withdraw_participant(connection, researcher.study, participant, std::nullopt, std::nullopt);
    // Runs after the withdrawal and before the commit, so it sees the row just written. The shared
    // condition is spliced in as raw SQL beside withdrawals w and devices d; keep those aliases.
    // With no waiting device string_agg gives null, which coalesce turns into the empty text
    // tested below.
    Result pending = connection.exec(
        "SELECT coalesce(string_agg(d.id, ' ' ORDER BY d.id), '') FROM withdrawals w, devices d JOIN sites s "
        "ON s.id = d.site_id WHERE w.id = $2::bigint AND s.study_id = $1 AND d.revoked_at IS NULL AND " +
            std::string(kAwaitingConfirmation),
        {researcher.study, std::to_string(outcome.id)});
    // The deletion is final from here; the rest only builds text from values already read.
    transaction.commit();
    const Language l = researcher.language;
    const std::string devices = pending.text(0, 0);
    const std::string body =
        "<p id=\"withdrawn\">" + escape(participant) + ": " + std::to_string(outcome.events) + " " +
        std::string(say(l, "olay", "events")) + ", " + std::to_string(outcome.records) + " " +
        std::string(say(l, "kayıt", "records")) + ", " + std::to_string(outcome.consents) + " " +
        std::string(say(l, "onay silindi.", "consents deleted.")) + "</p><p>" +
        std::string(say(l, "Her cihaz çocuğu bir sonraki eşitlemesinde siler. Henüz onaylamayanlar: ",
                        "Every device erases the child at its next sync. Not yet confirmed: ")) +
        "<span id=\"pending-devices\">" +
        (devices.empty() ? std::string(say(l, "yok", "none")) : escape(devices)) +
        "</span></p><p><a href=\"/page/study\">" + std::string(say(l, "Çalışma sayfası", "Study page")) +
        "</a></p>";
    return document(l, say(l, "Geri çekildi", "Withdrawn"), body, true, researcher.csrf);
}

}  // namespace server::page
