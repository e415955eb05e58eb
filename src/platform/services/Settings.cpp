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
#include "platform/services/Log.h"

namespace engine {

namespace {

enum class Kind { Text, List, Number, Flag };

struct KnownSetting {
    std::string_view name;
    Kind kind;
};

constexpr std::array kKnown = {
    KnownSetting{"supervisor_codes", Kind::List},  KnownSetting{"info_page_url", Kind::Text},
    KnownSetting{"survey_url", Kind::Text},        KnownSetting{"report_mailbox", Kind::Text},
    KnownSetting{"smtp_host", Kind::Text},         KnownSetting{"smtp_password", Kind::Text},
    KnownSetting{"smtp_user", Kind::Text},         KnownSetting{"smtp_port", Kind::Number},
    KnownSetting{"smtp_ca_file", Kind::Text},      KnownSetting{"smtp_timeout_seconds", Kind::Number},
    KnownSetting{"consent_per_child", Kind::Flag}, KnownSetting{"full_screen", Kind::Flag},
};

constexpr std::string_view kSecret = "smtp_password";
constexpr std::string_view kMailbox = "report_mailbox";

const KnownSetting* find_known(std::string_view name) {
    for (const auto& known : kKnown)
        if (known.name == name) return &known;
    return nullptr;
}

std::string env_name(std::string_view name) {
    std::string result = "OYUNLAB_";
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
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (auto item = trim(text.substr(start, comma - start)); !item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string line_of(const std::string& text, std::size_t line_number) {
    std::istringstream in(text);
    std::string line;
    for (std::size_t i = 0; i < line_number && std::getline(in, line); ++i) {
    }
    return line;
}

/// One value of the file as texts, or nullopt (and a logged line) when its type is wrong.
std::optional<std::vector<std::string>> file_value(const KnownSetting& known, const toml::node& node,
                                                   const std::string& where, Log& log) {
    auto scalar = [&known](const toml::node& n) -> std::optional<std::string> {
        if (auto text = n.value<std::string>(); text && n.is_string()) return *text;
        if (n.is_integer()) return std::to_string(*n.value<std::int64_t>());
        if (n.is_boolean() && known.kind == Kind::Flag)
            return std::string(*n.value<bool>() ? "true" : "false");
        return std::nullopt;
    };
    if (known.kind == Kind::List) {
        if (const auto* array = node.as_array()) {
            std::vector<std::string> items;
            for (const auto& element : *array) {
                auto text = scalar(element);
                if (!text) {
                    log.line("settings: " + where + ": every element of " + std::string(known.name) +
                             " must be a text; the setting is ignored");
                    return std::nullopt;
                }
                items.push_back(std::move(*text));
            }
            return items;
        }
    }
    const bool fits = known.kind == Kind::Number ? node.is_integer()
                      : known.kind == Kind::Flag ? node.is_boolean()
                                                 : true;
    if (auto text = scalar(node); text && fits) return {{*text}};
    const char* wanted = known.kind == Kind::Number ? "a whole number"
                         : known.kind == Kind::Flag ? "true or false"
                         : known.kind == Kind::List ? "a list of texts"
                                                    : "a text";
    log.line("settings: " + where + ": " + std::string(known.name) + " must be " + wanted +
             "; the setting is ignored");
    return std::nullopt;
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

}  // namespace

Settings Settings::parse(std::string_view text, const std::filesystem::path& file, Log& log) {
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
            auto values = file_value(*known, node, where, log);
            if (values && known->name == kMailbox && !accepted_mailbox(*values, where, log)) continue;
            if (values) settings.values_[std::string(known->name)] = *values;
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
        settings.values_.clear();
    }
    return settings;
}

Settings Settings::load(const std::filesystem::path& data_folder, Log& log) {
    const std::filesystem::path file = data_folder / kFileName;
    Settings settings;
    settings.file_ = file;
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream content;
        content << in.rdbuf();
        settings = parse(content.str(), file, log);
    }

    for (const auto& known : kKnown) {
        const char* value = std::getenv(env_name(known.name).c_str());
        if (!value || !*value) continue;
        if (known.kind == Kind::List)
            settings.values_[std::string(known.name)] = split_list(value);
        else if (known.name != kMailbox || accepted_mailbox({trim(value)}, env_name(known.name), log))
            settings.set_text(std::string(known.name), trim(value));
        else
            settings.values_.erase(std::string(known.name));  // no fallback to another address
    }
    return settings;
}

std::optional<std::string> Settings::get(std::string_view name) const {
    auto it = values_.find(name);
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
    return port && *port > 0 && *port < 65536 ? *port : kDefaultSmtpPort;
}

bool Settings::flag(std::string_view name, Log& log) const {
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
    return seconds && *seconds > 0 ? *seconds : 60;
}

std::optional<std::string> Settings::require(std::string_view name, Log& log,
                                             std::string_view what_now) const {
    auto value = get(name);
    if (!value)
        log.line("settings: " + std::string(name) + " is not set; add it to " + file_.string() + " or set " +
                 env_name(name) + "; " + std::string(what_now));
    return value;
}

std::string Settings::dump() const {
    std::string text;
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

Settings& settings() {
    if (Engine::has_current())
        if (Settings* given = Engine::current().settings_service()) return *given;
    static Settings none;
    return none;
}

}  // namespace engine
