#include "research/IdSearch.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "research/ErasureFiles.h"
#include "research/ParticipantId.h"

namespace research {

namespace {

bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

bool holds(const std::string& bytes, const std::string& wanted) {
    const std::string body = wanted.starts_with('P') ? wanted.substr(1) : wanted;
    for (std::size_t at = 0; at < bytes.size();) {
        if (!word_char(bytes[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < bytes.size() && word_char(bytes[end])) ++end;
        // Hyphens may be added anywhere: a word up to twice the ID's length can be it.
        if (end - at >= body.size() && end - at <= 2 * wanted.size()) {
            const std::string word = canonical_participant_id(std::string_view(bytes).substr(at, end - at));
            if (word == wanted || word == body) return true;
        }
        at = end;
    }
    return false;
}

}  // namespace

std::vector<std::string> files_holding_participant(const std::filesystem::path& folder,
                                                   const std::string& participant) {
    std::vector<std::string> found;
    const std::string wanted = canonical_participant_id(participant);
    if (wanted.empty()) return found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = std::filesystem::relative(it->path(), folder, error).generic_string();
        if (name == "prefs.sqlite3" || name == "prefs.sqlite3-wal" || name == "prefs.sqlite3-shm" ||
            name == "prefs.sqlite3-journal")
            continue;
        if (kind_of(it->path()) != FileKind::regular) continue;  // a link is never followed
        const auto bytes = read_regular(it->path());
        if (!bytes || holds(*bytes, wanted)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace research
