#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace research {

/// The values that identify one withdrawn child, matched whole, never as a part of a
/// longer value: withdrawing "Su" keeps every byte of "Susan". The participant ID matches
/// in every form canonical_participant_id accepts (as typed by hand, lower case, without
/// hyphens); names and information texts match exactly, raw or URL-escaped.
class ChildMarks {
public:
    /// `texts` may hold record_text entries: the record numbers the child had. `kept` are
    /// the names and information texts of the children who stay: such a text is no mark.
    ChildMarks(std::string participant, std::vector<std::string> texts, const std::vector<std::string>& kept = {});

    /// The text a job keeps for one record number of the child; never a typed name.
    static std::string record_text(std::int32_t record);

    /// True when the value is one of the child's, whole.
    bool is_mark(std::string_view value) const;
    /// A CSV record (one row of an export or of the report): one of its fields is a mark.
    bool in_csv_fields(const std::vector<std::string>& fields) const;
    /// A text of CSV records (a block of a mail body): one of its records names the child.
    bool in_csv_text(std::string_view text) const;
    /// A log line: one of its fields (the pieces between ": ", ", ", "; ", quotes and tabs)
    /// is a mark, or one of its words is the participant ID.
    bool in_log_line(std::string_view line) const;

    /// One of the child's record numbers, in decimal.
    bool is_record(std::string_view number) const;
    bool knows_records() const { return !records_.empty(); }
    /// A CSV text with a header row naming "participant" or "session": its rows are the
    /// child's by those columns alone, never by a shared name or info value. Nothing
    /// when the text has no such header.
    std::optional<std::string> rows_without_by_columns(std::string_view content) const;
    /// A mail-link block ("n,name,info,…"): the child's by its record number.
    bool block_is_childs(std::string_view block) const;
    bool is_participant(std::string_view word) const;

private:

    std::string participant_;  // canonical form; empty: none
    std::vector<std::string> texts_;
    std::vector<std::string> records_;
};

/// The records of a CSV text, each as its raw bytes (with its line end) and its fields. A
/// quoted field may hold line breaks.
struct CsvRecord {
    std::string raw;
    std::vector<std::string> fields;
};
std::vector<CsvRecord> csv_records(std::string_view content);

/// Form decoding of a URL parameter value: "+" as a space, "%XX" as its byte.
std::string url_unescape(std::string_view text);

}  // namespace research
