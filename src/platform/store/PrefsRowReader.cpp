/*
 * Reads preference rows through three statements prepared once and reused for each call. A read
 * binds its key or range, steps through the rows, has value_of check and convert what was stored,
 * and ends in finish, which makes the statement ready for the next use. Failures leave their text
 * in problem_, which a later success does not clear, so the returned flag must be checked first.
 * The search for an unreadable row stands apart, with a statement of its own.
 */
#include "platform/store/PrefsRowReader.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

#include "platform/store/SqliteReading.h"
#include "platform/store/StoreSchema.h"

namespace engine {
namespace {

using store_schema::kKindInt;
using store_schema::kKindText;

constexpr const char* kOne = "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kFrom =
    "SELECT key, kind, int_value, text_value FROM prefs WHERE key >= ?1 ORDER BY key";
constexpr const char* kBetween =
    "SELECT key, kind, int_value, text_value FROM prefs WHERE key >= ?1 AND key < ?2 ORDER BY key";
// What the store can hold: kind 0 with a 32-bit integer, kind 1 with a text.
constexpr const char* kUnreadable =
    "SELECT key FROM prefs WHERE NOT ((kind = 0 AND typeof(int_value) = 'integer' AND int_value BETWEEN "
    "-2147483648 AND 2147483647) OR (kind = 1 AND typeof(text_value) = 'text')) LIMIT 1";

// The first text after every text that begins with `prefix` (keys compare bytewise);
// empty when there is none (the prefix is all 0xFF bytes).
std::string end_of_prefix(std::string_view prefix) {
    std::string end(prefix);
    while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
    // Trailing 0xFF bytes are gone by now, so adding one cannot wrap: "ab" gives "ac", and "a"
    // followed by 0xFF gives "b".
    if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    return end;
}

}  // namespace

std::unique_ptr<PrefsRowReader> PrefsRowReader::prepare(sqlite3* db, std::string& problem) {
    // Owned from the start, so that when a later statement fails to prepare, the destructor
    // finalizes the earlier ones; finalizing a null statement does nothing.
    std::unique_ptr<PrefsRowReader> reader(new PrefsRowReader(db));
    for (auto [sql, statement] : {std::pair{kOne, &reader->one_}, std::pair{kFrom, &reader->from_},
                                  std::pair{kBetween, &reader->between_}}) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db);
            return nullptr;
        }
    }
    return reader;
}

PrefsRowReader::~PrefsRowReader() {
    sqlite3_finalize(one_);
    sqlite3_finalize(from_);
    sqlite3_finalize(between_);
}

// Columns kind, int_value, text_value from `first` on.
bool PrefsRowReader::value_of(sqlite3_stmt* row, std::optional<PrefsStore::Value>& value) {
    // The value columns come last in each query: kOne has three columns, so first is 0, while the
    // walks put the key before them, so it is 1.
    const int first = sqlite3_column_count(row) - 3;
    const int kind = sqlite3_column_int(row, first);
    const sqlite3_int64 number = sqlite3_column_int64(row, first + 1);
    if (kind == kKindInt && sqlite3_column_type(row, first + 1) == SQLITE_INTEGER &&
        number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
        value = static_cast<std::int32_t>(number);
        return true;
    }
    if (kind == kKindText && sqlite3_column_type(row, first + 2) == SQLITE_TEXT) {
        value = std::string(column_view(row, first + 2));
        return true;
    }
    problem_ = "a value is not a 32-bit integer or a text";
    return false;
}

// Returns true only when the rows ran out. The error message is fetched before the reset, while it
// still belongs to the failed step. Callers that stop early pass SQLITE_DONE, which leaves a
// message from value_of in place.
bool PrefsRowReader::finish(sqlite3_stmt* statement, int rc) {
    const bool done = rc == SQLITE_DONE;
    if (!done && rc != SQLITE_ROW) problem_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    // The bound texts are borrowed for the read only.
    sqlite3_clear_bindings(statement);
    return done;
}

PrefsRowReader::Found PrefsRowReader::read(std::string_view key) {
    Found found;
    sqlite3_bind_text(one_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(one_);
    if (rc == SQLITE_ROW) {
        found.ok = value_of(one_, found.value);
        finish(one_, SQLITE_DONE);
        return found;
    }
    // No row means SQLITE_DONE for an absent key, giving ok with no value; another code is a
    // failed read.
    found.ok = finish(one_, rc);
    return found;
}

bool PrefsRowReader::visit_prefix(std::string_view prefix,
                                  const std::function<void(std::string_view key)>& visit) {
    const std::string end = end_of_prefix(prefix);
    // Without an upper bound the walk runs to the end of the table. The visitor may call read,
    // which has its own statement, but starting another walk on this reader could disturb the one
    // in progress.
    sqlite3_stmt* statement = end.empty() ? from_ : between_;
    sqlite3_bind_text(statement, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    if (!end.empty())
        sqlite3_bind_text(statement, 2, end.data(), static_cast<int>(end.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) visit(column_view(statement, 0));
    return finish(statement, rc);
}

bool PrefsRowReader::visit_all(
    const std::function<void(std::string_view key, PrefsStore::Value value)>& visit) {
    sqlite3_bind_text(from_, 1, "", 0, SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(from_)) == SQLITE_ROW) {
        std::optional<PrefsStore::Value> value;
        // The walk stops at the first bad row, after earlier rows have already been visited, so a
        // caller collecting them holds a partial result.
        if (!value_of(from_, value)) {
            finish(from_, SQLITE_DONE);
            return false;
        }
        visit(column_view(from_, 0), std::move(*value));
    }
    return finish(from_, rc);
}

std::optional<std::string> PrefsRowReader::first_unreadable_row(sqlite3* db, int& failed) {
    failed = SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, kUnreadable, -1, &statement, nullptr);
    std::optional<std::string> key;
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) key = std::string(column_view(statement, 0));
    // Covers a failed prepare as well as a failed step, so no key with failed at SQLITE_OK means
    // the search ran and found nothing.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) failed = rc;
    sqlite3_finalize(statement);
    return key;
}

}  // namespace engine
