#pragma once

#include <ostream>
#include <stdexcept>

namespace server {

class Connection;
struct ServerArguments;

/// A command that cannot do its job, said in plain English (the exit code is then 1).
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The research team's commands on the database; each prints what it made or found to
/// `out`, a new ID as the last word of its output. Throw CommandError or DatabaseError.
void study_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
void site_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
void enrol_code_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
void devices_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
void withdraw_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
void withdrawals_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);
/// The rows kept aside because a device sent other content under a key already stored.
void quarantine_command(Connection& connection, const ServerArguments& arguments, std::ostream& out);

}  // namespace server
