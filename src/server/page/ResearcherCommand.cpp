/*
 * Creates a researcher account from command-line words and options. The arguments, the study and
 * the password are checked before anything is written. One transaction then inserts the account
 * and its site rows, so an account never stays behind with only some of its sites. A refusal
 * leaves as a CommandError with text for the operator.
 */
#include "server/page/ResearcherCommand.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "server/AdminCommands.h"
#include "server/Database.h"
#include "server/ServerArguments.h"
#include "server/page/AccountAddress.h"
#include "server/page/PageSession.h"

namespace server::page {

namespace {

constexpr const char* kUsage =
    "oyunlab-server researcher create --study ID --role admin|viewer [--site ID,…] [--language tr|en] EMAIL "
    "(the password from $OYUNLAB_PASSWORD or standard input)";

// A variable that is set but empty still counts as given: standard input is not read, and the
// length check refuses the empty password. Input that ends at once gives an empty password too.
std::string read_password() {
    if (const char* given = std::getenv("OYUNLAB_PASSWORD")) return given;
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// Empty parts are dropped but spaces are kept: "a,,b" gives "a" and "b", and empty text gives no
// sites.
std::vector<std::string> site_list(const std::string& text) {
    std::vector<std::string> sites;
    std::stringstream in(text);
    for (std::string site; std::getline(in, site, ',');)
        if (!site.empty()) sites.push_back(site);
    return sites;
}

}  // namespace

void researcher_command(Connection& connection, const ServerArguments& arguments, std::ostream& out) {
    if (arguments.words.size() != 3 || arguments.words[1] != "create") throw CommandError(kUsage);
    const std::string study = arguments.option("study").value_or("");
    const std::string role = arguments.option("role").value_or("");
    const std::string language = arguments.option("language").value_or("tr");
    const std::vector<std::string> sites = site_list(arguments.option("site").value_or(""));
    const std::optional<std::string> address = account_address(arguments.words[2]);
    if (study.empty()) throw CommandError("--study is missing; usage: " + std::string(kUsage));
    if (role != "admin" && role != "viewer")
        throw CommandError("--role must be admin (the study's administrator) or viewer (a site's viewer)");
    if (language != "tr" && language != "en") throw CommandError("--language must be tr or en");
    // An administrator may leave out --site; any sites given are still checked and stored below.
    if (role == "viewer" && sites.empty())
        throw CommandError("a site viewer needs --site ID (several with commas): the sites they may see");
    if (!address) throw CommandError("\"" + arguments.words[2] + "\" is no e-mail address");
    const std::string& email = *address;
    if (connection.exec("SELECT 1 FROM studies WHERE id = $1", {study}).rows() == 0)
        throw CommandError("there is no study " + study);
    // Read only after the other checks, so a mistyped option fails before the command waits for
    // input.
    const std::string password = read_password();
    if (password.size() < 10) throw CommandError("the password must have at least 10 characters");

    Transaction transaction(connection);
    // On a taken address the insert returns no row instead of failing. The conflict is on the
    // address alone, so an account in another study counts too.
    Result made = connection.exec(
        "INSERT INTO researchers (study_id, email, password_hash, role, language) VALUES ($1, $2, $3, $4, "
        "$5) "
        "ON CONFLICT (email) DO NOTHING RETURNING id",
        {study, email, hash_password(password), role, language});
    if (made.rows() == 0) throw CommandError("there is already an account for " + email);
    for (const std::string& site : sites) {
        // A site of another study is refused like an unknown one, and the throw comes before the
        // commit.
        if (connection.exec("SELECT 1 FROM sites WHERE id = $1 AND study_id = $2", {site, study}).rows() == 0)
            throw CommandError("there is no site " + site + " in study " + study);
        connection.exec("INSERT INTO researcher_sites (researcher_id, site_id) VALUES ($1::bigint, $2)",
                        {made.text(0, 0), site});
    }
    transaction.commit();
    out << "researcher " << email << " (" << (role == "admin" ? "study administrator" : "site viewer")
        << ") of study " << study << " created: " << made.text(0, 0) << '\n';
}

}  // namespace server::page
