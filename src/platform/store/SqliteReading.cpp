#include "platform/store/SqliteReading.h"

#include <sqlite3.h>

#include <cctype>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The path as the path part of an SQLite file: URI (RFC 3986 escapes).
std::string url_path(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

}  // namespace

// Reading must not add files to the folder. While a writer has the file open (or after one
// crashed) its WAL is there, and the file is read through it. Without a WAL every committed
// write is in the file itself, which is then read as it is ("immutable"): SQLite makes no
// companion files, and a writer that starts meanwhile only appends to a new WAL.
sqlite3* open_sqlite_for_reading(const std::filesystem::path& file, int& rc) {
    sqlite3* db = nullptr;
    std::error_code ignored;
    if (std::filesystem::exists(file.string() + "-wal", ignored)) {
        rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        return db;
    }
    const std::string uri = "file:" + url_path(file) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    return db;
}

std::string_view column_view(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

}  // namespace engine
