#include "research/ChildMarks.h"

#include <algorithm>

#include "platform/services/UrlOpener.h"
#include "research/ParticipantId.h"

namespace research {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '.'))
        text.remove_suffix(1);
    return text;
}

/// Splits at any of the separators (each a string), keeping the pieces.
std::vector<std::string_view> pieces(std::string_view line, const std::vector<std::string_view>& separators) {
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

ChildMarks::ChildMarks(std::string participant, std::vector<std::string> texts)
    : participant_(participant.empty() ? std::string() : canonical_participant_id(participant)) {
    for (std::string& text : texts) {
        if (text.empty()) continue;
        const std::string escaped = engine::url_escape(text);
        texts_.push_back(std::move(text));
        if (escaped != texts_.back()) texts_.push_back(escaped);
    }
}

bool ChildMarks::is_participant(std::string_view word) const {
    // A word of another length can never be an ID; the check spares the canonical form.
    return !participant_.empty() && word.size() >= participant_.size() &&
           word.size() <= 2 * participant_.size() && canonical_participant_id(word) == participant_;
}

bool ChildMarks::is_mark(std::string_view value) const {
    return is_participant(value) || std::find(texts_.begin(), texts_.end(), value) != texts_.end();
}

bool ChildMarks::in_csv_fields(const std::vector<std::string>& fields) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const std::string& field) { return is_mark(field) || is_mark(trimmed(field)); });
}

bool ChildMarks::in_csv_text(std::string_view text) const {
    for (const CsvRecord& record : csv_records(text))
        if (in_csv_fields(record.fields)) return true;
    return false;
}

bool ChildMarks::in_log_line(std::string_view line) const {
    for (std::string_view field : pieces(line, {": ", ", ", "; ", "\"", "\t", " (", ")"}))
        if (is_mark(field) || is_mark(trimmed(field))) return true;
    for (std::string_view word : pieces(line, {" ", ",", ";", ":", "\"", "'", "(", ")", "\t"}))
        if (is_participant(trimmed(word))) return true;
    return false;
}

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
            if (!field.empty() && field.back() == '\r') field.pop_back();
            end_record();
        } else {
            field += c;
        }
    }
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
            plain += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace research
