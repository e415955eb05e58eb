#include "research/ChildTraces.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/services/DurableFile.h"
#include "platform/services/UrlOpener.h"
#include "research/ChildMarks.h"
#include "research/ErasureFiles.h"

namespace research {

namespace {

/// Keeps every line (with its line end) for which `names_child` is false.
template <class Test>
std::string lines_without(const std::string& content, Test names_child) {
    std::string kept;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        end = end == std::string::npos ? content.size() : end + 1;
        const std::string_view line(content.data() + start, end - start);
        if (!names_child(line.substr(0, line.ends_with('\n') ? line.size() - 1 : line.size()))) kept += line;
        start = end;
    }
    return kept;
}

// A mail body holds one block per record, each ending in an empty line (CRLF line ends
// in a mail link, LF in older ones). Escaping maps each byte on its own, so the escaped
// body splits at the escaped empty line into the escaped blocks, and the other children's
// blocks stay byte for byte.
constexpr std::string_view kEscapedBlockEnds[] = {"%0D%0A%0D%0A", "%0A%0A"};

/// Where the block starting at `start` ends (after its empty line), or the end.
std::size_t block_end(std::string_view escaped, std::size_t start) {
    std::size_t end = escaped.size();
    for (std::string_view mark : kEscapedBlockEnds)
        if (const auto at = escaped.find(mark, start); at != std::string_view::npos)
            end = std::min(end, at + mark.size());
    return end;
}

std::string blocks_without(std::string_view escaped, const ChildMarks& marks) {
    std::string kept;
    for (std::size_t start = 0; start < escaped.size();) {
        const std::size_t end = block_end(escaped, start);
        const std::string_view block = escaped.substr(start, end - start);
        // By its record number when the job knows the child's; an older job by its values.
        const std::string plain = url_unescape(block);
        if (marks.knows_records() ? !marks.block_is_childs(plain) : !marks.in_csv_text(plain)) kept += block;
        start = end;
    }
    return kept;
}

/// The link without the child: nothing when a whole parameter value is one of the child's;
/// a mail body loses the child's blocks; every other byte stays.
std::optional<std::string> link_without(std::string_view line, const ChildMarks& marks) {
    const auto query = line.find('?');
    if (query == std::string_view::npos) return std::string(line);
    std::string kept(line.substr(0, query + 1));
    std::size_t start = query + 1;
    for (bool first = true; start <= line.size(); first = false) {
        std::size_t end = line.find('&', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view parameter = line.substr(start, end - start);
        const auto equals = parameter.find('=');
        const std::string_view value =
            equals == std::string_view::npos ? parameter : parameter.substr(equals + 1);
        if (marks.is_mark(url_unescape(value))) return std::nullopt;
        if (!first) kept += '&';
        kept += parameter.substr(0, parameter.size() - value.size());
        kept += blocks_without(value, marks);
        start = end + 1;
    }
    return kept;
}

std::string links_without(const std::string& content, const ChildMarks& marks) {
    std::string kept;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool ended = end != std::string::npos;
        end = ended ? end : content.size();
        if (const auto link = link_without(std::string_view(content).substr(start, end - start), marks))
            kept += *link + (ended ? "\n" : "");
        start = end + 1;
    }
    return kept;
}

bool json_names_child(const nlohmann::ordered_json& value, const ChildMarks& marks) {
    if (value.is_string()) return marks.is_mark(value.get_ref<const std::string&>());
    if (value.is_object() || value.is_array())
        for (const auto& item : value)
            if (json_names_child(item, marks)) return true;
    return false;
}

/// A JSON export (an object whose "rows" are its rows, as `oyunlab export --format json`
/// writes it, or an older export's bare array of rows) loses the rows one of whose values,
/// whole, is the child's; the rest is written again, so the other rows keep their values.
/// Nothing when the text is neither.
std::optional<std::string> json_rows_without(const std::string& content, const ChildMarks& marks) {
    auto document = nlohmann::ordered_json::parse(content, nullptr, false);
    const bool wrapped = document.is_object() && document.contains("rows") && document["rows"].is_array();
    if (document.is_discarded() || (!document.is_array() && !wrapped)) return std::nullopt;
    auto& rows = wrapped ? document["rows"] : document;
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (auto& row : rows)
        if (!json_names_child(row, marks)) kept.push_back(std::move(row));
    if (kept.size() == rows.size()) return content;
    rows = std::move(kept);
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string records_without(const std::string& content, const ChildMarks& marks) {
    if (auto by_columns = marks.rows_without_by_columns(content)) return *by_columns;
    std::string kept;
    for (const CsvRecord& record : csv_records(content))
        if (!marks.in_csv_fields(record.fields)) kept += record.raw;
    return kept;
}

std::string cleaned_content(const std::filesystem::path& folder, const std::string& name,
                            const std::string& content, const ChildMarks& marks) {
    if (name == engine::kOpenedLinksFile) return links_without(content, marks);
    if (is_log_file(name))
        return lines_without(content, [&](std::string_view line) { return marks.in_log_line(line); });
    if (name == "DataCopied.txt") {
        const auto report = read_regular(folder / "Data.txt");
        return report ? *report : records_without(content, marks);
    }
    if (name.ends_with(".json"))
        if (auto kept = json_rows_without(content, marks)) return *kept;
    return records_without(content, marks);
}

}  // namespace

std::optional<std::string> clean_child_traces(const std::filesystem::path& folder, const std::string& name,
                                              const ChildMarks& marks) {
    const std::filesystem::path path = folder / name;
    if (is_own_partial(name)) return remove_name(path);
    const auto content = read_regular(path);
    if (!content) return std::string("it could not be read");
    const std::string kept = cleaned_content(folder, name, *content, marks);
    if (kept == *content) return std::nullopt;
    return replace_regular(path, kept);
}

}  // namespace research
