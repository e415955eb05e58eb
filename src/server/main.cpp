// oyunlab-server: the study server devices sync to, and the research team's commands.
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include "server/AdminCommands.h"
#include "server/CorsPolicy.h"
#include "server/Database.h"
#include "server/DatabaseUrl.h"
#include "server/HttpService.h"
#include "server/Migrations.h"
#include "server/ServerArguments.h"
#include "server/ServerExport.h"
#include "server/page/ClientAddress.h"
#include "server/page/ResearcherCommand.h"

namespace {

using namespace server;

constexpr const char* kUsage =
    "usage: oyunlab-server COMMAND [--database URL]\n"
    "  serve [--listen 127.0.0.1:PORT] [--cert FILE --key FILE] [--threads N] [--sign-in-wait SECONDS]\n"
    "        [--allow-origin ORIGIN,…] [--trusted-proxy ADDRESS,…]\n"
    "  migrate\n"
    "  study create NAME [--no-consent]\n"
    "  site create --study ID NAME\n"
    "  enrol-code --site ID [--uses N] [--days D]\n"
    "  devices | devices revoke ID\n"
    "  withdraw [--study ID] PARTICIPANT | withdrawals\n"
    "  quarantine  (rows sent again with other content; the stored ones are kept)\n"
    "  export --study ID [--events|--consents|--plays] --format csv|json\n"
    "  researcher create --study ID --role admin|viewer [--site ID,…] [--language tr|en] EMAIL\n"
    "    (the password from $OYUNLAB_PASSWORD or the first line of standard input)\n"
    "The database is --database, else $OYUNLAB_DATABASE_URL, else the one ./scripts/server.sh started.\n";

/// The options and flags each command takes; any other is refused, never ignored.
const std::map<std::string, std::set<std::string>>& known_options() {
    // Keyed by the first word only, so "devices" and "devices revoke ID" share an entry. Options
    // with a value and bare flags stand together in one set, because check_options tests both
    // against it. A new option must be added here or the command refuses it.
    static const std::map<std::string, std::set<std::string>> known = {
        {"serve", {"listen", "cert", "key", "threads", "sign-in-wait", "allow-origin", "trusted-proxy"}},
        {"migrate", {}},
        {"study", {"no-consent"}},
        {"site", {"study"}},
        {"enrol-code", {"site", "uses", "days"}},
        {"devices", {}},
        {"withdraw", {"study"}},
        {"withdrawals", {}},
        {"quarantine", {}},
        {"export", {"study", "format", "events", "consents", "plays"}},
        {"researcher", {"study", "role", "site", "language"}},
    };
    return known;
}

// Needs at least one word in the arguments; main prints the usage and leaves before this when
// there is none.
void check_options(const ServerArguments& arguments) {
    const auto command = known_options().find(arguments.words[0]);
    if (command == known_options().end())
        throw CommandError("unknown command \"" + arguments.words[0] +
                           "\"; oyunlab-server --help lists them");
    // The database option is let through for every command, which is why no entry in known_options
    // lists it.
    auto check = [&](const std::string& name) {
        if (name != "database" && !command->second.contains(name))
            throw CommandError("--" + name + " is no option of " + arguments.words[0] +
                               "; oyunlab-server --help lists them");
    };
    for (const auto& [name, value] : arguments.options) check(name);
    for (const std::string& name : arguments.flags) check(name);
}

// Turns a missing database URL into a CommandError that tells the user how to give one, so callers
// can use the result without a check.
std::string url_or_fail(const ServerArguments& arguments) {
    const auto url = database_url(arguments.option("database"));
    if (!url)
        throw CommandError(
            "no database given: start one with ./scripts/server.sh, or give --database postgresql://… "
            "(or set OYUNLAB_DATABASE_URL)");
    return *url;
}

// Turns the command line into checked settings before the server starts, so a bad value ends the
// program with a message. Options that are not given leave the host, port, threads and sign-in
// wait at the defaults of ServeOptions.
ServeOptions serve_options(const ServerArguments& arguments) {
    ServeOptions options;
    options.database_url = url_or_fail(arguments);
    if (const auto listen = arguments.option("listen")) {
        const auto colon = listen->rfind(':');
        if (colon == std::string::npos)
            throw CommandError("--listen takes HOST:PORT, not \"" + *listen + "\"");
        options.host = listen->substr(0, colon);
        try {
            options.port = std::stoi(listen->substr(colon + 1));
        } catch (const std::exception&) {
            throw CommandError("--listen takes HOST:PORT, not \"" + *listen + "\"");
        }
    }
    options.certificate = arguments.option("cert").value_or("");
    options.key = arguments.option("key").value_or("");
    // True when exactly one of the two is empty. Both empty is allowed and leaves certificate and
    // key unset; an option given with an empty value counts as not given.
    if (options.certificate.empty() != options.key.empty())
        throw CommandError("--cert and --key go together: a certificate and its private key");
    options.allowed_origins = arguments.option("allow-origin").value_or("");
    try {
        // The parsed policy is thrown away: the call is only there to have a malformed list
        // refused now. The options carry the text itself. The invalid_argument becomes a
        // CommandError with the same message; the trusted proxies below are treated alike.
        CorsPolicy::parse(options.allowed_origins);
    } catch (const std::invalid_argument& error) {
        throw CommandError(error.what());
    }
    options.trusted_proxies = arguments.option("trusted-proxy").value_or("");
    try {
        page::ClientAddress::parse(options.trusted_proxies);
    } catch (const std::invalid_argument& error) {
        throw CommandError(error.what());
    }
    if (const auto threads = arguments.option("threads")) {
        try {
            options.threads = std::stoi(*threads);
        } catch (const std::exception&) {
            // Zero lies outside the allowed range, so text that is no number falls into the range
            // check below and gets the same message as a number out of range: "abc", "0" and "257"
            // are all refused there.
            options.threads = 0;
        }
        if (options.threads < 1 || options.threads > 256)
            throw CommandError("--threads must be a whole number from 1 to 256, not \"" + *threads + "\"");
    }
    if (const auto wait = arguments.option("sign-in-wait")) {
        try {
            options.sign_in_wait_seconds = std::stoi(*wait);
        } catch (const std::exception&) {
            // The same way as for the threads: zero stands for an unreadable value and is refused
            // by the range check.
            options.sign_in_wait_seconds = 0;
        }
        if (options.sign_in_wait_seconds < 1 || options.sign_in_wait_seconds > 3600)
            throw CommandError("--sign-in-wait must be a whole number of seconds from 1 to 3600, not \"" +
                               *wait + "\"");
    }
    return options;
}

// Builds the export's request from the options and throws a CommandError with the usage when the
// study or the format is missing or wrong. With no kind flag given, request.kind keeps the default
// of ExportRequest.
ExportRequest export_request(const ServerArguments& arguments) {
    const std::string usage =
        "oyunlab-server export --study ID [--events|--consents|--plays] --format csv|json";
    ExportRequest request;
    request.study = arguments.option("study").value_or("");
    if (request.study.empty()) throw CommandError("--study is missing; usage: " + usage);
    const std::string format = arguments.option("format").value_or("");
    if (format != "csv" && format != "json")
        throw CommandError("--format must be csv or json; usage: " + usage);
    request.json = format == "json";
    // Counts the kind flags instead of stopping at the first, so that two together are refused:
    // --events with --plays leaves kinds at 2, and the kind set last is never used.
    int kinds = 0;
    for (const auto& [flag, kind] :
         {std::pair{"events", ExportKind::events}, std::pair{"consents", ExportKind::consents},
          std::pair{"plays", ExportKind::plays}})
        if (arguments.flag(flag)) {
            request.kind = kind;
            ++kinds;
        }
    if (kinds > 1) throw CommandError("give one of --events, --consents and --plays");
    return request;
}

// Runs every command but serve. The migrations come first whatever the command is, so the
// command's own queries find the current schema, and "migrate" itself has only the count left to
// report.
int run_on_database(const ServerArguments& arguments) {
    const std::string& command = arguments.words[0];
    Connection connection(url_or_fail(arguments));
    const int ran = migrate(connection);
    if (command == "migrate") {
        std::cout << "schema up to date: " << ran << " migration" << (ran == 1 ? "" : "s") << " applied\n";
        return 0;
    }
    // A command needs a branch here as well as an entry in known_options: a name that passes
    // check_options but matches no branch would do nothing and still return 0.
    if (command == "study")
        study_command(connection, arguments, std::cout);
    else if (command == "site")
        site_command(connection, arguments, std::cout);
    else if (command == "enrol-code")
        enrol_code_command(connection, arguments, std::cout);
    else if (command == "devices")
        devices_command(connection, arguments, std::cout);
    else if (command == "withdraw")
        withdraw_command(connection, arguments, std::cout);
    else if (command == "withdrawals")
        withdrawals_command(connection, arguments, std::cout);
    else if (command == "researcher")
        page::researcher_command(connection, arguments, std::cout);
    else if (command == "quarantine")
        quarantine_command(connection, arguments, std::cout);
    else if (command == "export") {
        // The rows go to standard output and the count to standard error, so an export redirected
        // to a file holds the rows alone. The export options are checked only here, after the
        // connection and the migrations.
        const std::int64_t rows = export_study(connection, export_request(arguments), std::cout);
        std::cerr << "export: " << rows << " rows written\n";
    }
    return 0;
}

}  // namespace

// Exit codes: 0 for success or --help, 2 when no command was given, 1 for an error caught here;
// serve and run_on_database otherwise return their own.
int main(int argc, char** argv) {
    try {
        const ServerArguments arguments =
            parse_server_arguments(argc, argv, {"no-consent", "events", "consents", "plays", "help"});
        // Help that was asked for goes to standard output; the usage shown because the command is
        // missing goes to standard error. This has to come before words[0] is read below.
        if (arguments.words.empty() || arguments.flag("help")) {
            (arguments.flag("help") ? std::cout : std::cerr) << kUsage;
            return arguments.flag("help") ? 0 : 2;
        }
        check_options(arguments);
        // Serve leaves here with its options and does not pass through run_on_database, so the
        // connection and migration made there are not part of this path.
        if (arguments.words[0] == "serve") return serve(serve_options(arguments));
        return run_on_database(arguments);
    } catch (const CommandError& error) {
        std::cerr << "oyunlab-server: " << error.what() << '\n';
    } catch (const DatabaseError& error) {
        std::cerr << "oyunlab-server: " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "oyunlab-server: " << error.what() << '\n';
    }
    // Reached only from the handlers above, after the message is printed.
    return 1;
}
