#include "research/ChildTraces.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "reports/DataExport.h"
#include "research/CsvField.h"
#include "research/DamagedCopies.h"

namespace research {

namespace {

constexpr const char* kReportFile = "Data.txt";
constexpr const char* kMailingCopy = "DataCopied.txt";
constexpr const char* kLogPrefix = "oyunlab.log";

bool holds_any(const std::string& line, const std::vector<std::string>& needles) {
    for (const auto& needle : needles)
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

std::optional<std::string> read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// Truncates and writes the file in place (same inode: an appending writer stays on it).
bool rewrite_in_place(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    return static_cast<bool>(out);
}

bool drop_lines_holding(const std::filesystem::path& file, const std::vector<std::string>& needles,
                        engine::Log& log) {
    const auto content = read_all(file);
    if (!content) return !std::filesystem::exists(file);
    std::string kept;
    std::istringstream lines(*content);
    bool changed = false;
    for (std::string line; std::getline(lines, line);) {
        if (holds_any(line, needles)) {
            changed = true;
            continue;
        }
        kept += line;
        kept += '\n';
    }
    if (!changed) return true;
    if (rewrite_in_place(file, kept)) return true;
    log.line("withdraw: could not rewrite " + file.filename().string() + "; it may still hold the child");
    return false;
}

}  // namespace

std::vector<std::string> scrub_child_traces(const std::filesystem::path& folder,
                                            const std::string& participant,
                                            const std::vector<std::string>& traces, engine::Log& log) {
    // First the damaged store copies: the texts they knew the child by are scrubbed below too.
    DamagedCopiesCleaning copies = withdraw_from_damaged_copies(folder, participant, traces, log);
    std::vector<std::string> left = std::move(copies.left);
    // The texts the store knew the child by, and those the copies knew it by.
    std::vector<std::string> known = traces;
    known.insert(known.end(), copies.traces.begin(), copies.traces.end());
    std::vector<std::string> needles;
    for (const auto& trace : known) {
        if (trace.empty() || std::find(needles.begin(), needles.end(), trace) != needles.end()) continue;
        needles.push_back(trace);
        if (const std::string escaped = engine::url_escape(trace); escaped != trace)
            needles.push_back(escaped);
        // An export writes a formula-like text guarded ("'=Su", quoted): a search by whole
        // CSV field must look for that form too.
        if (const std::string guarded = guarded_csv_field(trace); guarded != trace) needles.push_back(guarded);
    }
    const auto copy = folder / kMailingCopy;
    if (std::filesystem::exists(copy)) {
        const auto report = read_all(folder / kReportFile);
        if (!report || !rewrite_in_place(copy, *report)) {
            std::error_code gone;
            if (!std::filesystem::remove(copy, gone)) {
                log.line(std::string("withdraw: could not replace ") + kMailingCopy +
                         "; it may still hold the child");
                left.push_back(kMailingCopy);
            }
        }
    }
    if (needles.empty()) return left;
    auto scrub = [&](const std::filesystem::path& file) {
        if (!drop_lines_holding(file, needles, log)) left.push_back(file.filename().string());
    };
    scrub(folder / engine::kOpenedLinksFile);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with(kLogPrefix)) scrub(entry.path());
    }
    // The data screen's CSV exports: a child's rows carry its participant ID (and names).
    for (const auto& entry :
         std::filesystem::directory_iterator(folder / reports::DataExport::kFolder, error))
        if (entry.is_regular_file()) scrub(entry.path());
    return left;
}

}  // namespace research
