#include "research/ChildTraces.h"

#include "platform/services/UrlOpener.h"
#include "research/ChildMarks.h"
#include "research/ErasureFiles.h"

namespace research {

namespace {

constexpr std::string_view kPartial = ".partial";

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

std::string records_without(const std::string& content, const ChildMarks& marks) {
    std::string kept;
    for (const CsvRecord& record : csv_records(content))
        if (!marks.in_csv_fields(record.fields)) kept += record.raw;
    return kept;
}

std::string cleaned_content(const std::filesystem::path& folder, const std::string& name,
                            const std::string& content, const ChildMarks& marks) {
    if (name == engine::kOpenedLinksFile)
        return lines_without(content, [&](std::string_view line) { return marks.in_link(line); });
    if (is_log_file(name))
        return lines_without(content, [&](std::string_view line) { return marks.in_log_line(line); });
    if (name == "DataCopied.txt") {
        const auto report = read_regular(folder / "Data.txt");
        return report ? *report : records_without(content, marks);
    }
    return records_without(content, marks);
}

}  // namespace

std::optional<std::string> clean_child_traces(const std::filesystem::path& folder, const std::string& name,
                                              const ChildMarks& marks) {
    const std::filesystem::path path = folder / name;
    if (name.ends_with(kPartial)) return remove_name(path);
    const auto content = read_regular(path);
    if (!content) return std::string("it could not be read");
    const std::string kept = cleaned_content(folder, name, *content, marks);
    if (kept == *content) return std::nullopt;
    return replace_regular(path, kept);
}

}  // namespace research
