#include "research/IdSearch.h"

#include <sqlite3.h>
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

/// In an SQLite file one column's text runs straight into the next one's, so a byte search
/// sees the ID inside a longer word: each text value of every table is searched on its own.
/// True when one holds the ID or the file cannot be read through SQLite.
bool store_cells_hold(const std::filesystem::path& file, const std::string& wanted) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return true;
    }
    std::vector<std::string> tables;
    const auto collect = [](void* out, int columns, char** values, char**) {
        for (int i = 0; i < columns; ++i)
            if (values[i]) static_cast<std::vector<std::string>*>(out)->push_back(values[i]);
        return 0;
    };
    bool found = sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table'", collect, &tables,
                              nullptr) != SQLITE_OK;
    for (const std::string& table : tables) {
        std::vector<std::string> cells;
        char* quoted = sqlite3_mprintf("SELECT * FROM \"%w\"", table.c_str());
        found |= sqlite3_exec(db, quoted, collect, &cells, nullptr) != SQLITE_OK;
        sqlite3_free(quoted);
        found |= std::any_of(cells.begin(), cells.end(),
                             [&](const std::string& cell) { return holds(cell, wanted); });
    }
    sqlite3_close(db);
    return found;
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
        if (!bytes || holds(*bytes, wanted) ||
            (is_store_copy(it->path()) && store_cells_hold(it->path(), wanted)))
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace research
