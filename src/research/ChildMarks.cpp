/*
 * Recognises what belongs to one child in exported tables, report blocks and log lines. The
 * constructor sorts what is known of the child into an ID, texts and record numbers, and the other
 * methods compare pieces of a file with these. rows_without_by_columns goes by the table's named
 * columns, while the in_ methods look for the ID or a text in any field or phrase. csv_records
 * does the splitting for the table checks and keeps each record's raw text beside its fields.
 */
#include "research/ChildMarks.h"

#include <algorithm>

#include "platform/services/UrlOpener.h"
#include "research/CsvField.h"
#include "research/ParticipantId.h"

namespace research {

namespace {

// Takes digits of either case, so 'b' and 'B' both give 11; -1 marks any other character.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Dots go only from the end, where a sentence may close: " 12.\r" becomes "12". The result is a
// view into the caller's text and copies nothing.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '.'))
        text.remove_suffix(1);
    return text;
}

/// Splits at any of the separators (each a string), keeping the pieces.
std::vector<std::string_view> pieces(std::string_view line, const std::vector<std::string_view>& separators) {
    // The pieces are views into the line and must not outlive it. Two separators in a row give an
    // empty piece, and an empty line gives one empty piece. Where several separators match at the
    // same place, the first in the list wins.
    std::vector<std::string_view> found;
    std::size_t start = 0;
    for (std::size_t at = 0; at < line.size();) {
        const auto separator = std::find_if(separators.begin(), separators.end(), [&](std::string_view s) {
            return line.substr(at).starts_with(s);
        });
        if (separator == separators.end()) {
            ++at;
            continue;
        }
        found.push_back(line.substr(start, at - start));
        at += separator->size();
        start = at;
    }
    found.push_back(line.substr(start));
    return found;
}

}  // namespace

// A unit separator starts it: the name and information fields never take one.
constexpr std::string_view kRecordPrefix = "\x1frecord ";

// The ID is kept in canonical form, or empty when there is none. Entries built by record_text
// travel in the same list as the texts and are told apart by their prefix: the entry for record 7
// ends up as "7" in records_ and is not compared with the kept texts.
ChildMarks::ChildMarks(std::string participant, std::vector<std::string> texts, const std::vector<std::string>& kept)
    : participant_(participant.empty() ? std::string() : canonical_participant_id(participant)) {
    for (std::string& text : texts) {
        if (text.starts_with(kRecordPrefix)) {
            records_.push_back(text.substr(kRecordPrefix.size()));
            continue;
        }
        // A text a staying child shares is no evidence of this child.
        if (text.empty() || std::find(kept.begin(), kept.end(), text) != kept.end()) continue;
        // Taken before the text is moved away. The escaped form becomes a second mark only when it
        // differs, so the text is also found where it was written escaped.
        const std::string escaped = engine::url_escape(text);
        texts_.push_back(std::move(text));
        if (escaped != texts_.back()) texts_.push_back(escaped);
    }
}

std::string ChildMarks::record_text(std::int32_t record) {
    return std::string(kRecordPrefix) + std::to_string(record);
}

// Numbers are compared as text, so "07" is not record 7.
bool ChildMarks::is_record(std::string_view number) const {
    return std::find(records_.begin(), records_.end(), number) != records_.end();
}

// Gives nothing when the content is empty or the header has neither column, so the caller can tell
// "cannot judge by columns" from "no row removed".
std::optional<std::string> ChildMarks::rows_without_by_columns(std::string_view content) const {
    const std::vector<CsvRecord> rows = csv_records(content);
    if (rows.empty()) return std::nullopt;
    const auto& header = rows.front().fields;
    auto column = [&](std::string_view name) {
        const auto at = std::find(header.begin(), header.end(), name);
        return at == header.end() ? -1 : static_cast<int>(at - header.begin());
    };
    const int id = column("participant"), record = column("session");
    if (id < 0 && record < 0) return std::nullopt;
    // A missing column and a row too short for it both read as an empty field.
    auto field = [](const CsvRecord& row, int at) {
        return at >= 0 && at < static_cast<int>(row.fields.size()) ? std::string_view(row.fields[at])
                                                                    : std::string_view();
    };
    // Rows are put back from their raw text, so quoting and line ends of the rows that stay are
    // unchanged. The header row stays in each case.
    std::string kept = rows.front().raw;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string_view its_id = field(rows[i], id);
        // An ID in the row decides alone; the record number counts only when the ID field is
        // empty. A row with another child's ID therefore stays even if its number is among
        // records_.
        const bool childs = !its_id.empty() ? is_participant(its_id) : is_record(field(rows[i], record));
        if (!childs) kept += rows[i].raw;
    }
    return kept;
}

// The number is what stands before the first comma, or the whole block when there is none.
bool ChildMarks::block_is_childs(std::string_view block) const {
    const auto comma = block.find(',');
    return is_record(trimmed(block.substr(0, comma == std::string_view::npos ? block.size() : comma)));
}

// With a canonical ID of 16 characters, only words of 16 to 32 bytes are put into canonical form
// and compared. Without an ID nothing matches.
bool ChildMarks::is_participant(std::string_view word) const {
    // A word of another length can never be an ID; the check spares the canonical form.
    return !participant_.empty() && word.size() >= participant_.size() &&
           word.size() <= 2 * participant_.size() && canonical_participant_id(word) == participant_;
}

// The ID matches in any spelling with the same canonical form, but a text must match exactly.
bool ChildMarks::is_mark(std::string_view value) const {
    return is_participant(value) || std::find(texts_.begin(), texts_.end(), value) != texts_.end();
}

bool ChildMarks::in_csv_fields(const std::vector<std::string>& fields) const {
    return std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
        // An export writes a formula-like text with a ' in front ("'=Su"): that is the text too.
        const std::string_view text = unguarded_csv_text(field);
        return is_mark(field) || is_mark(trimmed(field)) || is_mark(text);
    });
}

bool ChildMarks::in_csv_text(std::string_view text) const {
    for (const CsvRecord& record : csv_records(text))
        if (in_csv_fields(record.fields)) return true;
    return false;
}

// The first pass splits at phrase ends, so a text with spaces stays whole: "info: two words, 7"
// gives "info", "two words" and "7". The second splits at single words too and looks only for the
// ID, which may stand in the middle of a sentence.
bool ChildMarks::in_log_line(std::string_view line) const {
    for (std::string_view field : pieces(line, {": ", ", ", "; ", "\"", "\t", " (", ")"}))
        if (is_mark(field) || is_mark(trimmed(field))) return true;
    for (std::string_view word : pieces(line, {" ", ",", ";", ":", "\"", "'", "(", ")", "\t"}))
        if (is_participant(trimmed(word))) return true;
    return false;
}

// Reads the content one character at a time. Each byte also goes into a raw text, so the raws
// joined in order give the content back.
std::vector<CsvRecord> csv_records(std::string_view content) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    bool quoted = false;
    auto end_record = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
        records.push_back(std::move(record));
        record = {};
    };
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        record.raw += c;
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, and both bytes are
            // consumed here: "a""b" in the file reads as a"b. Commas and line breaks inside quotes
            // are plain data.
            if (c == '"' && i + 1 < content.size() && content[i + 1] == '"') {
                field += '"';
                record.raw += content[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            // The carriage return of a Windows line end is dropped from the field but remains in
            // raw.
            if (!field.empty() && field.back() == '\r') field.pop_back();
            end_record();
        } else {
            field += c;
        }
    }
    // Closes a last line without a line break, or one whose quote never ended. Content that ends
    // in a line break gets no extra empty record.
    if (!record.raw.empty()) end_record();
    return records;
}

std::string url_unescape(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            plain += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits
            // after it is copied as it stands.
            plain += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace research
