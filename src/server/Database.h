#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// A failure of the database: `unavailable` when the connection is gone or cannot be made
/// (the caller answers "try again"), otherwise a statement the database refused.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool unavailable)
        : std::runtime_error(what), unavailable_(unavailable) {}
    bool unavailable() const { return unavailable_; }

private:
    bool unavailable_;
};

/// A statement's parameter: text, or NULL.
using Param = std::optional<std::string>;

/// The rows a statement returned.
class Result {
public:
    explicit Result(PGresult* result) : result_(result, PQclear) {}
    int rows() const { return PQntuples(result_.get()); }
    int columns() const { return PQnfields(result_.get()); }
    bool is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    std::string text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
    std::int64_t integer(int row, int column) const;
    /// The number of rows an INSERT, UPDATE or DELETE touched.
    std::int64_t affected() const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

/// One connection to PostgreSQL, opened from a connection URL.
class Connection {
public:
    /// Throws DatabaseError (unavailable) when the database cannot be reached.
    explicit Connection(const std::string& url);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs one statement with its parameters ($1, $2, …); throws DatabaseError.
    Result exec(std::string_view sql, const std::vector<Param>& params = {});
    /// Runs statements that take no parameters (a migration file), in one round trip.
    void exec_script(const std::string& sql);
    bool usable() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
    PGconn* raw() { return conn_.get(); }

private:
    [[noreturn]] void fail(std::string_view what, PGresult* result);

    std::unique_ptr<PGconn, void (*)(PGconn*)> conn_;
};

/// BEGIN on construction, ROLLBACK unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

}  // namespace server
