/*
 * Holds the pointer to the running sync and turns its status and failure codes into the Turkish
 * text of the data screen. sync_status_text picks the lines and takes the wording of a failure
 * from the two failure functions, so a new code needs its words there.
 */
#include "research/SyncService.h"

#include <atomic>

namespace research {

namespace {

// Atomic, so one thread may set the pointer while another reads it. Only the pointer is covered:
// the service is not owned here and must outlive its use by callers.
std::atomic<SyncService*> g_service{nullptr};

}  // namespace

std::string failure_text(const std::string& failure) {
    if (failure == "network") return "ağ bağlantısı yok";
    if (failure == "revoked") return "cihaz bağlantısı kaldırıldı";
    if (failure == "certificate") return "sunucunun sertifikası doğrulanamadı";
    if (failure == "refused_address") return "sunucu adresi güvenli değil (https gerekli)";
    if (failure == "rejected") return "sunucu gönderileni okuyamadı";
    if (failure == "store") return "kayıt dosyası okunamadı";
    if (failure == "enrolment_wait") return "çok fazla yanlış kod denendi, biraz bekleyip yeniden deneyin";
    if (failure == "quarantined") return "sunucu içeriği farklı satırları ayrı tuttu, gönderim temiz değil";
    // "server" ends here, and so does a code with no line above, such as "not_enrolled".
    return "sunucu hatası";
}

// Only "enrolment_wait" uses wait_seconds; with 30 the text names 30 seconds.
std::string enrolment_failure_text(const std::string& failure, long long wait_seconds) {
    if (failure == "enrolment_wait")
        return "çok fazla yanlış kod denendi; " + std::to_string(wait_seconds) +
               " saniye sonra doğru kodla yeniden deneyin";
    if (failure == "network") return "sunucudan yanıt yok; adresi ve ağ bağlantısını denetleyin";
    if (failure == "certificate") return "sunucunun sertifikası doğrulanamadı";
    if (failure == "refused_address") return "sunucu adresi güvenli değil (https:// ile başlamalı)";
    if (failure == "enrolment_code") return "bağlantı kodu geçersiz, süresi dolmuş ya da kullanılmış";
    if (failure == "store") return "bağlantı kayıt dosyasına yazılamadı";
    return "sunucu hatası; biraz sonra yeniden deneyin";
}

namespace {

// "2027-01-03T09:14:05Z" as "2027-01-03 09:14 (UTC)".
std::string when_text(const std::string& utc) {
    // The cut needs the 16 characters up to the minutes; a shorter text is shown as it stands,
    // since substr throws when it starts past the end.
    if (utc.size() < 16) return utc;
    return utc.substr(0, 10) + " " + utc.substr(11, 5) + " (UTC)";
}

}  // namespace

SyncService* sync_service() {
    return g_service.load();
}

void set_sync_service(SyncService* service) {
    g_service.store(service);
}

std::string sync_status_text(const SyncStatus& status) {
    if (!status.enrolled) {
        // A noted enrolment failure is shown even while a new attempt is under way.
        if (!status.enrolment_failure.empty())
            return "Sunucuya bağlanılamadı: " +
                   enrolment_failure_text(status.enrolment_failure, status.enrolment_wait_seconds) + ".";
        return status.busy ? "Sunucuya bağlanılıyor…" : "Cihaz bir sunucuya bağlı değil.";
    }
    std::string text = "Gönderilmemiş: " + std::to_string(status.unsent_records) + " kayıt, " +
                       std::to_string(status.unsent_events) + " olay.\n";
    text += "Son başarılı gönderim: " +
            (status.last_success.empty() ? std::string("henüz yok") : when_text(status.last_success)) + ".";
    // Rows kept apart are said once, on their own line, as what keeps the sending unclean.
    if (!status.failure.empty() && status.failure != "quarantined")
        text += "\nSon gönderim olmadı: " + failure_text(status.failure) + ".";
    // This goes by the count, not by the failure code: after a "network" failure with 3 rows kept
    // apart, both lines appear.
    if (status.quarantined > 0)
        text += "\nSunucu " + std::to_string(status.quarantined) +
                " satırı ayrı tuttu (içerik farklı): gönderim temiz değil.";
    if (status.busy) text += "\nGönderiliyor…";
    return text;
}

}  // namespace research
