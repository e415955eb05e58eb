/*
 * Builds the settings from a TOML file and from OYUNLAB_* environment variables, which win over
 * the file. load() reads the file, hands its text to parse(), and then goes through the known
 * names to overlay what the environment gives. A setting turned down by refuse() leaves values_
 * and enters invalid_ with the reason, so that usable() and require() can later say why it is not
 * configured. Values are kept as lists of texts, and readers such as port() and flag() convert
 * them at the time of the call.
 */
#include "platform/services/Settings.h"

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/mail/MailAddress.h"
#include "platform/services/CodeHash.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

enum class Kind { Text, List, Number, Flag };

struct KnownSetting {
    std::string_view name;
    Kind kind;
    std::int64_t lowest = 0;  // numbers only: the range they must lie in
    std::int64_t highest = 0;
};

// This table drives both sources: parse() looks up the file's keys in it, and load() asks the
// environment for each of its names. A setting missing here is ignored with a log line when the
// file has it, and is not looked for in the environment. A Number needs both bounds, since the
// defaults would admit nothing but 0.
constexpr std::array kKnown = {
    KnownSetting{"supervisor_codes", Kind::List},
    KnownSetting{"info_page_url", Kind::Text},
    KnownSetting{"survey_url", Kind::Text},
    KnownSetting{"report_mailbox", Kind::Text},
    KnownSetting{"smtp_host", Kind::Text},
    KnownSetting{"smtp_password", Kind::Text},
    KnownSetting{"smtp_user", Kind::Text},
    KnownSetting{"smtp_port", Kind::Number, 1, 65535},
    KnownSetting{"smtp_ca_file", Kind::Text},
    KnownSetting{"smtp_tls", Kind::Text},
    KnownSetting{"smtp_timeout_seconds", Kind::Number, 1, 3600},
    KnownSetting{"sync_server", Kind::Text},
    KnownSetting{"sync_ca_file", Kind::Text},
    KnownSetting{"consent_per_child", Kind::Flag},
    KnownSetting{"full_screen", Kind::Flag},
};

std::string range_text(const KnownSetting& known) {
    return "a whole number from " + std::to_string(known.lowest) + " to " + std::to_string(known.highest);
}

// Why a number is not fit for its setting; empty when it is.
std::string number_problem(const KnownSetting& known, std::int64_t value) {
    // Both ends are included: smtp_port takes 65535 and refuses 65536.
    if (value >= known.lowest && value <= known.highest) return {};
    return std::string(known.name) + " must be " + range_text(known) + ", not " + std::to_string(value);
}

constexpr std::string_view kSecret = "smtp_password";
constexpr std::string_view kCodes = "supervisor_codes";
constexpr std::string_view kMailbox = "report_mailbox";

// The pointer leads into the constant table, so it stays valid; null means an unknown name.
const KnownSetting* find_known(std::string_view name) {
    for (const auto& known : kKnown)
        if (known.name == name) return &known;
    return nullptr;
}

std::string env_name(std::string_view name) {
    std::string result = "OYUNLAB_";
    // "smtp_port" becomes "OYUNLAB_SMTP_PORT". The cast to unsigned char is needed because toupper
    // is undefined for negative values other than EOF.
    for (char c : name) result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Without a further comma the end of the text takes its place, and start then moves one past
    // it, which ends the loop. Empty items are dropped: "a, ,b" gives "a" and "b".
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (auto item = trim(text.substr(start, comma - start)); !item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

// A comma-separated list of codes: the commas inside a hash's parameters ("m=65536,t=2,p=1")
// do not split it; a hash is whole once it has its five '$'.
std::vector<std::string> split_codes(std::string_view text) {
    std::vector<std::string> codes;
    for (std::string& piece : split_list(text)) {
        // split_list has already cut at each comma, so a hash arrives in pieces. One that begins
        // with three '$' and ends in "m=65536" takes on "t=2" and then the piece starting with
        // "p=1", whose two '$' bring it to five; the piece after that starts a new code.
        const bool unfinished_hash = !codes.empty() && code_hash::looks_like_hash(codes.back()) &&
                                     std::count(codes.back().begin(), codes.back().end(), '$') < 5;
        if (unfinished_hash)
            codes.back() += "," + piece;
        else
            codes.push_back(std::move(piece));
    }
    return codes;
}

std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the entire text: "25x", " 25" and an empty text give nothing, and so
    // does a value too large for an int. Callers trim first where blanks may occur.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string line_of(const std::string& text, std::size_t line_number) {
    std::istringstream in(text);
    std::string line;
    // The work is in the loop's condition: each getline overwrites the one before, so the last one
    // read is the line asked for, counted from 1 as the parser does.
    for (std::size_t i = 0; i < line_number && std::getline(in, line); ++i) {
    }
    return line;
}

/// One value of the file as texts, or the reason it cannot be used (its type or range).
std::optional<std::vector<std::string>> file_value(const KnownSetting& known, const toml::node& node,
                                                   std::string& problem) {
    if (known.kind == Kind::List) {
        // A code written as a number ("1234" without quotes) is still the code.
        auto element = [](const toml::node& n) -> std::optional<std::string> {
            if (n.is_string()) return *n.value<std::string>();
            if (n.is_integer()) return std::to_string(*n.value<std::int64_t>());
            return std::nullopt;
        };
        if (const auto* array = node.as_array()) {
            std::vector<std::string> items;
            for (const auto& item : *array) {
                auto text = element(item);
                // One unusable element refuses the entire list, so a list is not stored with gaps.
                if (!text) {
                    problem = "every element of " + std::string(known.name) + " must be a text";
                    return std::nullopt;
                }
                items.push_back(std::move(*text));
            }
            return items;
        }
        // A single value stands for a list of one: supervisor_codes = 1234 gives the same as
        // ["1234"].
        if (auto text = element(node)) return {{*text}};
        problem = std::string(known.name) + " must be a list of texts";
        return std::nullopt;
    }
    if (known.kind == Kind::Number) {
        // The TOML type decides, not the look of the value: "587" in quotes and 587.0 are both
        // refused.
        if (!node.is_integer()) {
            problem = std::string(known.name) + " must be " + range_text(known);
            return std::nullopt;
        }
        const std::int64_t value = *node.value<std::int64_t>();
        problem = number_problem(known, value);
        if (!problem.empty()) return std::nullopt;
        return {{std::to_string(value)}};
    }
    if (known.kind == Kind::Flag) {
        if (!node.is_boolean()) {
            problem = std::string(known.name) + " must be true or false";
            return std::nullopt;
        }
        return {{*node.value<bool>() ? "true" : "false"}};
    }
    if (!node.is_string()) {
        problem = std::string(known.name) + " must be a text in quotes";
        return std::nullopt;
    }
    return {{*node.value<std::string>()}};
}

/// The report mailbox goes into MAIL FROM, RCPT TO and links, so only one plain address
/// is taken; anything else is a settings error where it was written.
bool accepted_mailbox(const std::vector<std::string>& values, const std::string& where, Log& log) {
    if (values.empty() || is_plain_mail_address(values.front())) return true;
    log.line("settings: " + where +
             ": report_mailbox must be one plain e-mail address (name@example.org); "
             "the setting is ignored, so nothing is mailed");
    return false;
}

// Where each element of a list was written ("oyunlab.toml line 3"), so that an error names
// the line of the very element; a single value is one element.
std::vector<std::string> element_places(const toml::node& node, const std::string& file_name) {
    auto place = [&](const toml::node& n) {
        return file_name + " line " + std::to_string(n.source().begin.line);
    };
    std::vector<std::string> places;
    if (const auto* array = node.as_array())
        for (const auto& item : *array) places.push_back(place(item));
    // An empty array has no elements to place, so it gets its own line. The result therefore has
    // at least one entry, which accept_codes() needs for places.back().
    if (places.empty()) places.push_back(place(node));
    return places;
}

}  // namespace

Settings Settings::parse(std::string_view text, const std::filesystem::path& file, Log& log, CodeRule rule) {
    Settings settings;
    settings.file_ = file;
    const std::string file_name = file.string();
    try {
        toml::table table = toml::parse(text, file_name);
        for (auto&& [key, node] : table) {
            const std::string where = file_name + " line " + std::to_string(node.source().begin.line);
            const KnownSetting* known = find_known(key.str());
            if (!known) {
                log.line("settings: " + where + ": unknown setting \"" + std::string(key.str()) +
                         "\" is ignored");
                continue;
            }
            std::string problem;
            auto values = file_value(*known, node, problem);
            if (!values) {
                // A refused setting does not stop the loop; the settings after it are still read.
                settings.refuse(known->name, where + ": " + problem, log);
                continue;
            }
            // Unlike refuse(), this leaves no entry in invalid_, so require() would later report
            // the mailbox as not set.
            if (known->name == kMailbox && !accepted_mailbox(*values, where, log)) continue;
            if (known->name == kCodes &&
                !settings.accept_codes(*values, element_places(node, file_name), rule, log))
                continue;
            settings.values_[std::string(known->name)] = *values;
        }
    } catch (const toml::parse_error& error) {
        const auto line = error.source().begin.line;
        // The parser's message may quote the offending text; never for the password's line.
        const bool secret_line = line_of(std::string(text), line).find(kSecret) != std::string::npos;
        log.line("settings: " + file_name + " line " + std::to_string(line) + ", column " +
                 std::to_string(error.source().begin.column) + ": " +
                 (secret_line ? std::string("the smtp_password line is malformed")
                              : std::string(error.description())) +
                 "; the file is not used, so only OYUNLAB_* environment settings apply");
        // A file with a syntax error counts as not read at all, so nothing from it may remain.
        // file_ is kept, as require() names it when it tells where to add a setting.
        settings.values_.clear();
        settings.invalid_.clear();
        settings.plain_codes_refused_ = false;
    }
    return settings;
}

// Checks the codes but does not store them; the caller does that when the answer is true. The
// first bad element refuses the whole list, and through refuse() also removes codes stored
// earlier.
bool Settings::accept_codes(const std::vector<std::string>& codes, const std::vector<std::string>& places,
                            CodeRule rule, Log& log) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Only the position is named: the code itself is never written to the log.
        const std::string element = "element " + std::to_string(i + 1) + " of supervisor_codes";
        // The file gives one place per element, the environment a single place for all: with three
        // codes from the variable, the second and third fall back to that one entry.
        const std::string& where = i < places.size() ? places[i] : places.back();
        if (code_hash::looks_like_hash(codes[i])) {
            if (const std::string problem = code_hash::problem(codes[i]); !problem.empty()) {
                refuse(kCodes, where + ": " + element + " is meant as a hash, but " + problem, log);
                return false;
            }
        } else if (rule == CodeRule::HashOnly && !codes[i].empty()) {
            refuse(kCodes,
                   where + ": " + element +
                       " is a code in plain text, and anyone can read a web site's settings file: "
                       "write its hash instead (oyunlab hash-code); no code opens the data screen until then",
                   log);
            // Kept apart from invalid_ so that this cause can be told from a malformed hash.
            plain_codes_refused_ = true;
            return false;
        }
    }
    return true;
}

Settings Settings::load(const std::filesystem::path& data_folder, Log& log, CodeRule rule) {
    const std::filesystem::path file = data_folder / kFileName;
    Settings settings;
    // Set before the file is opened, so that require() can name the path even when there is no
    // file. A file that cannot be opened is passed over without a log line.
    settings.file_ = file;
    std::ifstream in(file, std::ios::binary);
    if (in) {
        // Read no further than the limit: a huge file is refused without being held.
        std::string content(kMaxFileBytes + 1, '\0');
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        // The buffer is one byte larger than the limit, which tells a file of just the allowed
        // size from a longer one: with a limit of 100, a 100-byte file gives a count of 100 and is
        // parsed, while anything longer gives 101 and is refused.
        content.resize(static_cast<std::size_t>(in.gcount()));
        if (content.size() > kMaxFileBytes)
            log.line("settings: " + file.string() + " is larger than " + std::to_string(kMaxFileBytes) +
                     " bytes, more than any settings file needs; the file is not used, so only OYUNLAB_* "
                     "environment settings apply");
        else
            settings = parse(content, file, log, rule);
    }

    for (const auto& known : kKnown) {
        const char* value = std::getenv(env_name(known.name).c_str());
        // An empty variable counts as unset, so it cannot be used to blank out a value from the
        // file.
        if (!value || !*value) continue;
        // The variable replaces the file's value, so a complaint about the file no longer matters.
        // If the variable is refused too, refuse() records the new reason.
        settings.invalid_.erase(std::string(known.name));
        if (known.name == kCodes) {
            // Reset for the same reason: the verdict on the file's codes gives way to the one on
            // the variable's codes.
            settings.plain_codes_refused_ = false;
            auto codes = split_codes(value);
            if (settings.accept_codes(codes, {"environment variable " + env_name(known.name)}, rule, log))
                settings.values_[std::string(known.name)] = std::move(codes);
        } else if (known.kind == Kind::List) {
            settings.values_[std::string(known.name)] = split_list(value);
        } else if (known.name == kMailbox) {
            if (accepted_mailbox({trim(value)}, env_name(known.name), log))
                settings.set_text(std::string(known.name), trim(value));
            else
                settings.values_.erase(std::string(known.name));  // no fallback to another address
        } else if (known.kind != Kind::Number) {
            // A flag's text is checked where it is read (flag()).
            settings.set_text(std::string(known.name), trim(value));
        } else if (auto number = parse_int(trim(value)); number && number_problem(known, *number).empty()) {
            // Stored as the parsed number rather than as typed, so "0587" is kept as "587".
            settings.set_text(std::string(known.name), std::to_string(*number));
        } else {
            // refuse() also drops the file's value, so a bad variable does not quietly fall back
            // to what the file says.
            settings.refuse(known.name,
                            "environment variable " + env_name(known.name) + ": " + std::string(known.name) +
                                " must be " + range_text(known),
                            log);
        }
    }
    return settings;
}

void Settings::refuse(std::string_view name, std::string reason, Log& log) {
    // The secret's value is never part of the reason, which names only types and ranges.
    log.line("settings: " + reason + "; the setting is not used, and what needs it is not configured");
    // Taking the name out of values_ while entering it in invalid_ keeps get() from returning a
    // value that was turned down. The reason is moved last, after the log line has used it.
    values_.erase(std::string(name));
    invalid_[std::string(name)] = std::move(reason);
}

bool Settings::usable(std::string_view name, Log& log, std::string_view what_now) const {
    const auto place = invalid_.find(name);
    // True means just that the setting was not refused; one that was never given passes as well,
    // and require() checks for that separately.
    if (place == invalid_.end()) return true;
    log.line("settings: " + std::string(name) + " is not configured (" + place->second + "); " +
             std::string(what_now));
    return false;
}

std::optional<std::string> Settings::get(std::string_view name) const {
    auto it = values_.find(name);
    // An empty text counts as not set, so smtp_host = "" in the file has the same effect as
    // leaving it out. For a list this returns the first element.
    if (it == values_.end() || it->second.empty() || it->second.front().empty()) return std::nullopt;
    return it->second.front();
}

std::vector<std::string> Settings::list(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

int Settings::port() const {
    auto text = get("smtp_port");
    auto port = text ? parse_int(*text) : std::nullopt;
    // The range is checked again at this point, so a stored text that is no valid port gives the
    // default, as does a missing one.
    return port && *port > 0 && *port < 65536 ? *port : kDefaultSmtpPort;
}

bool Settings::flag(std::string_view name, Log& log) const {
    // Flags from the file are already "true" or "false", but the environment's text arrives
    // unchecked: "yes", "1" or "TRUE" ends in the log line below and counts as false, on each
    // call.
    const auto text = get(name);
    if (!text || *text == "false") return false;
    if (*text == "true") return true;
    log.line("settings: " + std::string(name) + " must be true or false, not \"" + *text +
             "\"; it counts as false");
    return false;
}

int Settings::timeout_seconds() const {
    auto text = get("smtp_timeout_seconds");
    auto seconds = text ? parse_int(*text) : std::nullopt;
    // 60 seconds applies when nothing usable is stored.
    return seconds && *seconds > 0 ? *seconds : 60;
}

std::optional<std::string> Settings::require(std::string_view name, Log& log,
                                             std::string_view what_now) const {
    // Asked before get(), because a refused setting is also absent from values_ and would
    // otherwise be reported as merely not set, hiding the real reason.
    if (!usable(name, log, what_now)) return std::nullopt;
    auto value = get(name);
    if (!value)
        log.line("settings: " + std::string(name) + " is not set; add it to " + file_.string() + " or set " +
                 env_name(name) + "; " + std::string(what_now));
    return value;
}

std::string Settings::dump() const {
    std::string text;
    // Goes through values_ alone, so a setting that was refused or not given has no line here.
    for (const auto& [name, values] : values_) {
        text += name + " = ";
        if (name == kSecret) {
            text += "***";
        } else {
            for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + values[i];
        }
        text += "\n";
    }
    return text;
}

// Without a current engine, or when it was given no settings, callers share one empty object made
// on first use. In it get() finds nothing and the readers return their defaults, so code can ask
// for settings before they are loaded.
Settings& settings() {
    if (Engine::has_current())
        if (Settings* given = Engine::current().settings_service()) return *given;
    static Settings none;
    return none;
}

}  // namespace engine
