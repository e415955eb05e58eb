/*
 * Wraps libpq so that failed connections and statements become DatabaseError and handles are freed
 * by their owners. Connection runs the SQL, Result owns the rows that come back, and Transaction
 * brackets several exec calls between BEGIN and COMMIT. A bad status from either run method goes
 * to Connection::fail, which also decides whether the error means the database is unavailable.
 */
#include "server/Database.h"

#include <charconv>
#include <cstring>

namespace server {

namespace {

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Parses the text form of the value, the format exec asks for. libpq gives NULL as an empty
// string, which leaves 0 here; is_null tells the two apart.
std::int64_t Result::integer(int row, int column) const {
    const char* text = PQgetvalue(result_.get(), row, column);
    std::int64_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

std::int64_t Result::affected() const {
    const char* text = PQcmdTuples(result_.get());
    std::int64_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

Connection::Connection(const std::string& url) : conn_(PQconnectdb(url.c_str()), PQfinish) {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK)
        throw DatabaseError("cannot connect to the database: " + trimmed(PQerrorMessage(conn_.get())), true);
    // Notices (a table already there) are not the user's business.
    PQsetNoticeProcessor(
        conn_.get(), [](void*, const char*) {}, nullptr);
}

void Connection::fail(std::string_view what, PGresult* result) {
    std::string message = trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_.get()));
    if (message.empty()) message = trimmed(PQerrorMessage(conn_.get()));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Class 08 is a connection failure, 57P01-57P03 a server shutting down or starting.
    const bool unavailable =
        PQstatus(conn_.get()) != CONNECTION_OK ||
        (state && (std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57P", 3) == 0));
    // Cleared only now because state points into the result, while message is already a copy. No
    // Result owns it yet, so the throw would otherwise leak it.
    if (result) PQclear(result);
    throw DatabaseError(std::string(what) + ": " + message, unavailable);
}

Result Connection::exec(std::string_view sql, const std::vector<Param>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    // The pointers borrow from params, which outlives the call. A Param without a value becomes a
    // null pointer, which libpq sends as SQL NULL.
    for (const Param& param : params) values.push_back(param ? param->c_str() : nullptr);
    const std::string statement(sql);
    PGresult* result = PQexecParams(conn_.get(), statement.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail("the database refused a statement", result);
    return Result(result);
}

void Connection::exec_script(const std::string& sql) {
    PGresult* result = PQexec(conn_.get(), sql.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail("the database refused a script", result);
    PQclear(result);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.exec("BEGIN");
}

Transaction::~Transaction() {
    // When the connection is lost, PostgreSQL rolls back by itself. Otherwise PQexec is used
    // instead of exec, since an exception leaving a destructor would end the program.
    if (!open_ || !connection_.usable()) return;
    PGresult* result = PQexec(connection_.raw(), "ROLLBACK");
    if (result) PQclear(result);
}

void Transaction::commit() {
    connection_.exec("COMMIT");
    // Reached only if COMMIT did not throw; after a failure the destructor still tries to roll
    // back.
    open_ = false;
}

}  // namespace server
