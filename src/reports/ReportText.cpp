#include "reports/ReportText.h"

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "records/StoredRecords.h"

namespace reports {

namespace {

/// Reads a record's keys and joins them into the pieces of one block.
class BlockWriter {
public:
    BlockWriter(std::string& out, const engine::PrefsStore& prefs, int n, BlockStyle style)
        : out_(out), prefs_(prefs), n_(n), file_(style == BlockStyle::ReportFile) {}

    void text(std::string_view prefix) { out_ += prefs_.get_string(records::session_key(prefix, n_)); }
    void number(std::string_view prefix) {
        out_ += std::to_string(prefs_.get_int(records::session_key(prefix, n_)));
    }
    /// A count with its unit in the report file, the bare number in the mail body.
    void measure(std::string_view prefix, std::string_view unit) {
        number(prefix);
        if (file_) out_ += unit;
    }
    void literal(std::string_view text) { out_ += text; }
    std::string stamp(std::string_view prefix, bool integer) {
        const std::string key = records::session_key(prefix, n_);
        if (!prefs_.has_key(key)) return "Still";
        return integer ? std::to_string(prefs_.get_int(key)) : prefs_.get_string(key);
    }
    bool report_file() const { return file_; }

private:
    std::string& out_;
    const engine::PrefsStore& prefs_;
    int n_;
    bool file_;
};

void game_line(BlockWriter& w, std::string_view finished, std::string_view not_finished) {
    w.text(finished);
    w.literal(",");
    w.text(not_finished);
    w.literal(",");
}

}  // namespace

QuitStamp append_block(std::string& out, const engine::PrefsStore& prefs, int n, BlockStyle style,
                       const engine::Device& device) {
    BlockWriter w(out, prefs, n, style);
    // Line 1: the registration.
    w.number("SessionNumber");
    w.literal(",");
    w.text("PlayerName");
    w.literal(",");
    w.text("PlayerSex");
    w.literal(",");
    w.text("PlayerAge");
    if (w.report_file()) w.literal(" Yaş");
    w.literal(",");
    w.text("PlayerInfo");
    // Line 2: Cards.
    w.literal(",\nKartlar,");
    game_line(w, "CardsFinished", "CardsNotFinished");
    w.measure("Time", " Saniye Sürdü");
    w.literal(",");
    w.measure("True", " Doğru Tıklama");
    w.literal(",");
    w.measure("Wrong", " Yanlış Tıklama");
    w.literal(",");
    w.number("TouchNumber");
    // Line 3: Shapes, which counts no touches.
    w.literal(",\nŞekiller,");
    game_line(w, "ShapesFinished", "ShapesNotFinished");
    w.measure("ShapesTime", " Saniye Sürdü");
    w.literal(",");
    w.measure("ShapesTrue", " Doğru Hareket");
    w.literal(",");
    w.measure("ShapesWrong", " Yanlış Hareket");
    // Line 4: Throwing.
    w.literal(",\n360,");
    game_line(w, "360Finished", "360NotFinished");
    w.measure("360Time", " Saniye Sürdü");
    w.literal(",");
    w.measure("360True", " Doğru Hareket");
    w.literal(",");
    w.measure("360Wrong", " Yanlış Hareket");
    w.literal(",");
    w.number("TouchNumber360");
    // Line 5: Emotions; its opener has no comma before the line feed.
    w.literal("\nEmotions,");
    game_line(w, "EmotionsFinished", "EmotionsNotFinished");
    w.measure("EmotionsTime", " Saniye Sürdü");
    w.literal(",");
    w.measure("EmotionsTrue", " Doğru Hareket");
    w.literal(",");
    w.measure("EmotionsWrong", " Yanlış Hareket");
    w.literal(",");
    w.number("EmotionsTouchNumber");
    // Line 6: the device now, the quit stamp and the guide.
    QuitStamp stamp{w.stamp(records::key::ExitTime, true), w.stamp(records::key::DayTime, false)};
    w.literal("\n");
    w.literal(device.type);
    w.literal(",");
    w.literal(device.model);
    w.literal(",");
    w.literal(w.report_file() ? device.name : device.app_version);
    w.literal(",");
    w.literal(stamp.exitTime);
    w.literal(",");
    w.literal(stamp.dayTime);
    w.literal(",");
    w.number("GuideCount");
    w.literal("\n\n");
    return stamp;
}

bool write_report_file(engine::Files& files, const engine::PrefsStore& prefs, const engine::Device& device,
                       engine::Log& log, int a, std::string& exitTime, std::string& dayTime) {
    // Built whole, then written whole: a crash leaves the report before or after, never a
    // part of it (it was truncated first and appended to, and a kill left it empty).
    std::string report;
    QuitStamp last;
    bool any_block = false;
    for (const int n : records::stored_records(prefs, a)) {
        last = append_block(report, prefs, n, BlockStyle::ReportFile, device);
        any_block = true;
    }
    if (!files.write_text(kReportFile, report)) {
        log.line("reports: the report file Data.txt was not rewritten; it holds what it held before");
        return false;
    }
    if (any_block) {
        exitTime = std::move(last.exitTime);
        dayTime = std::move(last.dayTime);
    }
    // A mailing copy left by a mailing that failed or was cut off follows the report, so it
    // never keeps what the report no longer holds (a withdrawn child).
    // One that is not a file (a link) is refused by the writer, which names it.
    if (files.kind_of(kMailingCopy) != engine::EntryKind::missing && !files.write_text(kMailingCopy, report)) {
        log.line("reports: the mailing copy DataCopied.txt could not be brought up to date with the report");
        return false;
    }
    return true;
}

bool write_report_file(int a, std::string& exitTime, std::string& dayTime) {
    return write_report_file(engine::files(), engine::prefs(), engine::device(), engine::log(), a, exitTime,
                             dayTime);
}

std::string mail_body(const engine::PrefsStore& prefs, const engine::Device& device, int a,
                      std::string& exitTime, std::string& dayTime) {
    std::string body;
    for (const int n : records::stored_records(prefs, a)) {
        QuitStamp stamp = append_block(body, prefs, n, BlockStyle::MailBody, device);
        exitTime = std::move(stamp.exitTime);
        dayTime = std::move(stamp.dayTime);
    }
    return body;
}

}  // namespace reports
