#include "reports/ReportText.h"

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoredRecords.h"

namespace reports {

namespace {

using records::RecordKey;
namespace keys = records::keys;

/// Reads a record's keys and joins them into the pieces of one block.
class BlockWriter {
public:
    // Keeps references to the output and the store, so a writer must not outlive them;
    // append_block makes one on its stack for a single block.
    BlockWriter(std::string& out, const engine::PrefsStore& prefs, int n, BlockStyle style)
        : out_(out), prefs_(prefs), n_(n), file_(style == BlockStyle::ReportFile) {}

    void text(const RecordKey& entry) { out_ += prefs_.get_string(records::session_key(entry, n_)); }
    void number(const RecordKey& entry) {
        out_ += std::to_string(prefs_.get_int(records::session_key(entry, n_)));
    }
    /// A count with its unit in the report file, the bare number in the mail body.
    void measure(const RecordKey& entry) {
        number(entry);
        with_unit(entry);
    }
    /// The key's word on screen after its value, in the report file only (" Saniye Sürdü",
    /// " Yaş").
    void with_unit(const RecordKey& entry) {
        if (!file_) return;
        out_ += ' ';
        out_ += entry.column.screen_word;
    }
    void literal(std::string_view text) { out_ += text; }
    std::string stamp(const RecordKey& entry) {
        const std::string key = records::session_key(entry, n_);
        if (!prefs_.has_key(key)) return "Still";
        return entry.rule.type == records::KeyType::integer ? std::to_string(prefs_.get_int(key))
                                                            : prefs_.get_string(key);
    }

private:
    std::string& out_;
    const engine::PrefsStore& prefs_;
    int n_;
    bool file_;
};

void game_line(BlockWriter& w, const RecordKey& finished, const RecordKey& not_finished) {
    w.text(finished);
    w.literal(",");
    w.text(not_finished);
    w.literal(",");
}

/// Seconds, right and wrong actions of a game, each with its unit.
void game_measures(BlockWriter& w, const RecordKey& seconds, const RecordKey& right, const RecordKey& wrong) {
    w.measure(seconds);
    w.literal(",");
    w.measure(right);
    w.literal(",");
    w.measure(wrong);
}

}  // namespace

QuitStamp append_block(std::string& out, const engine::PrefsStore& prefs, int n, BlockStyle style,
                       const engine::Device& device) {
    BlockWriter w(out, prefs, n, style);
    const bool report_file = style == BlockStyle::ReportFile;
    // Line 1: the registration.
    w.number(keys::session_number);
    w.literal(",");
    w.text(keys::player_name);
    w.literal(",");
    w.text(keys::player_sex);
    w.literal(",");
    w.text(keys::player_age);
    w.with_unit(keys::player_age);
    w.literal(",");
    w.text(keys::player_info);
    // Line 2: Cards.
    w.literal(",\nKartlar,");
    game_line(w, keys::cards_finished, keys::cards_not_finished);
    game_measures(w, keys::cards_time, keys::cards_true, keys::cards_wrong);
    w.literal(",");
    w.number(keys::touch_number);
    // Line 3: Shapes, which counts no touches.
    w.literal(",\nŞekiller,");
    game_line(w, keys::shapes_finished, keys::shapes_not_finished);
    game_measures(w, keys::shapes_time, keys::shapes_true, keys::shapes_wrong);
    // Line 4: Throwing.
    w.literal(",\n360,");
    game_line(w, keys::finished_360, keys::not_finished_360);
    game_measures(w, keys::time_360, keys::true_360, keys::wrong_360);
    w.literal(",");
    w.number(keys::touch_number_360);
    // Line 5: Emotions; its opener has no comma before the line feed.
    w.literal("\nEmotions,");
    game_line(w, keys::emotions_finished, keys::emotions_not_finished);
    game_measures(w, keys::emotions_time, keys::emotions_true, keys::emotions_wrong);
    w.literal(",");
    w.number(keys::emotions_touch_number);
    // Line 6: the device now, the quit stamp and the guide.
    QuitStamp stamp{w.stamp(keys::exit_time), w.stamp(keys::day_time)};
    w.literal("\n");
    w.literal(device.type);
    w.literal(",");
    w.literal(device.model);
    w.literal(",");
    w.literal(report_file ? device.name : device.app_version);
    w.literal(",");
    w.literal(stamp.exitTime);
    w.literal(",");
    w.literal(stamp.dayTime);
    w.literal(",");
    w.number(keys::guide_count);
    w.literal("\n\n");
    return stamp;
}

namespace {

/// The report's blocks handed over in pieces of a few hundred kilobytes, so that a report
/// of many records is never held whole. `last` receives the pieces of the last block.
engine::ContentProducer report_pieces(const engine::PrefsStore& prefs, const engine::Device& device,
                                      const std::vector<std::int32_t>& records, QuitStamp& last) {
    return [&prefs, &device, &records, &last](const engine::PieceWriter& write) {
        constexpr std::size_t kPiece = 256 * 1024;
        std::string piece;
        for (const int n : records) {
            last = append_block(piece, prefs, n, BlockStyle::ReportFile, device);
            if (piece.size() >= kPiece && !write(std::exchange(piece, {}))) return false;
        }
        return write(piece);
    };
}

}  // namespace

bool write_report_file(engine::Files& files, const engine::PrefsStore& prefs, const engine::Device& device,
                       engine::Log& log, int a, std::string& exitTime, std::string& dayTime) {
    // Written beside the report and put in its place whole: a crash leaves the report
    // before or after, never a part of it (it was truncated first and appended to, and a
    // kill left it empty).
    // Every record's keys are read: one walk of the file, not a read a key.
    const auto held = prefs.hold_every_key();
    const std::vector<std::int32_t> records = records::stored_records(prefs, a);
    QuitStamp last;
    // An empty report truncates the file in place, as a whole write of nothing does.
    const bool written = records.empty() ? files.write_text(kReportFile, "")
                                         : files.write_text_in_pieces(kReportFile, report_pieces(prefs, device, records, last));
    if (!written) {
        log.line("reports: the report file Data.txt was not rewritten; it holds what it held before");
        return false;
    }
    if (!records.empty()) {
        exitTime = last.exitTime;
        dayTime = last.dayTime;
    }
    // A mailing copy left by a mailing that failed or was cut off follows the report, so it
    // never keeps what the report no longer holds (a withdrawn child); it is written the
    // same way, block by block.
    // One that is not a file (a link) is refused by the writer, which names it.
    if (files.kind_of(kMailingCopy) == engine::EntryKind::missing) return true;
    QuitStamp ignored;
    const bool copied = records.empty()
                            ? files.write_text(kMailingCopy, "")
                            : files.write_text_in_pieces(kMailingCopy, report_pieces(prefs, device, records, ignored));
    if (!copied) {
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
    // Every record's keys are read: one walk of the file, not a read a key.
    const auto held = prefs.hold_every_key();
    for (const int n : records::stored_records(prefs, a)) {
        QuitStamp stamp = append_block(body, prefs, n, BlockStyle::MailBody, device);
        exitTime = std::move(stamp.exitTime);
        dayTime = std::move(stamp.dayTime);
    }
    return body;
}

}  // namespace reports
