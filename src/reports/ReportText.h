#pragma once

#include <string>
#include <string_view>

namespace engine {
class Files;
class Log;
class PrefsStore;
struct Device;
}  // namespace engine

namespace reports {

/// The report file in the data folder and its mailing copy.
inline constexpr std::string_view kReportFile = "/Data.txt";
inline constexpr std::string_view kMailingCopy = "/DataCopied.txt";

/// Which of the two texts a block belongs to: the report file, or the body of the report
/// mail link (bare numbers, the age without " Yaş", the application's version in place of
/// the device name).
enum class BlockStyle { ReportFile, MailBody };

/// The quit stamp pieces of a block: "ExitTime" in decimal and "DayTime", each "Still"
/// when the record has no such key.
struct QuitStamp {
    std::string exitTime;
    std::string dayTime;
};

/// Appends the block of session record n (six lines and an empty line) to `out`.
QuitStamp append_block(std::string& out, const engine::PrefsStore& prefs, int n, BlockStyle style,
                       const engine::Device& device);

/// Rewrites the report file from records 1..a, whole or not at all; a mailing copy left in
/// the folder is rewritten with it. A failing write leaves the file as it was (logged) and
/// returns false. `exitTime` and `dayTime` receive the pieces of the last block written
/// (unchanged when a < 1 or nothing was written).
bool write_report_file(engine::Files& files, const engine::PrefsStore& prefs, const engine::Device& device,
                       engine::Log& log, int a, std::string& exitTime, std::string& dayTime);

/// The same with the current engine's files, store and device: the whole of
/// `CreateText` for both report writers.
bool write_report_file(int a, std::string& exitTime, std::string& dayTime);

/// The body of the report mail link: the blocks of records 1..a in mail style, empty when
/// a < 1.
std::string mail_body(const engine::PrefsStore& prefs, const engine::Device& device, int a,
                      std::string& exitTime, std::string& dayTime);

}  // namespace reports
