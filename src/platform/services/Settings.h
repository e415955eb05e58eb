#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

/// The supervisor's settings: "oyunlab.toml" in the data folder, each key overridable by
/// the environment variable OYUNLAB_ + the key in capitals (OYUNLAB_SMTP_PASSWORD; a list
/// there is comma-separated; the commas inside a code's hash do not split it). No setting has a
/// built-in value.
///
/// Keys: supervisor_codes (list of codes, each in plain text or as an argon2id hash made by
/// `oyunlab hash-code`; a web site takes hashes only, since its files are public), info_page_url, survey_url,
/// report_mailbox, smtp_host, smtp_password, smtp_user (login; the report mailbox when absent), smtp_port
/// (587 when absent), smtp_ca_file (an extra trusted authority, for tests), smtp_timeout_seconds (whole mail
/// exchange; 60 when absent, for tests), sync_server (the study server's address offered at
/// enrolment), sync_ca_file (the authorities trusted for the study server's certificate),
/// consent_per_child (true or false; false when absent).
///
/// The password is never logged or shown: dump() prints "***" for it.
class Settings {
public:
    static constexpr std::string_view kFileName = "oyunlab.toml";
    static constexpr int kDefaultSmtpPort = 587;
    /// A larger file is refused as a malformed one is (1 MiB; settings take a few lines).
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    /// Which supervisor codes a settings file may hold.
    enum class CodeRule {
        PlainOrHash,  ///< a file only this machine's users can read
        HashOnly,     ///< a file anyone may fetch (a web site's): a plain code would be public
    };
    /// The rule of this build: a browser's settings come from the site's public files.
#ifdef __EMSCRIPTEN__
    static constexpr CodeRule kCodeRule = CodeRule::HashOnly;
#else
    static constexpr CodeRule kCodeRule = CodeRule::PlainOrHash;
#endif

    Settings() = default;

    /// Reads the file (a missing file is no error: every setting is then absent) and the
    /// environment. A malformed file is logged with its line and column, and a file over
    /// kMaxFileBytes is logged with its limit; the settings then come from the environment
    /// alone, so the game still starts.
    static Settings load(const std::filesystem::path& data_folder, Log& log, CodeRule rule = kCodeRule);
    /// The file part of load(): the settings in this text (no environment), read as `file`.
    static Settings parse(std::string_view text, const std::filesystem::path& file, Log& log,
                          CodeRule rule = kCodeRule);

    /// The text of a setting, nullopt when absent (or set to the empty text).
    std::optional<std::string> get(std::string_view name) const;
    /// A list setting; a single text counts as a one-element list.
    std::vector<std::string> list(std::string_view name) const;
    /// smtp_port, 587 when absent. A value of the wrong type or out of 1 to 65535 is never
    /// replaced by 587 silently: it was logged at load, and usable("smtp_port") is false.
    int port() const;
    /// A true-or-false setting: false when absent; any text but "true" or "false" (from
    /// the environment) is logged and counts as false.
    bool flag(std::string_view name, Log& log) const;
    /// smtp_timeout_seconds, 60 when absent (a wrong one as for port(); range 1 to 3600).
    int timeout_seconds() const;

    /// False, with one log line naming the setting, what is wrong and `what_now`, when the
    /// setting was given with the wrong type or out of its range; true when it is fine or
    /// absent.
    bool usable(std::string_view name, Log& log, std::string_view what_now) const;
    /// Whether the setting was given with the wrong type or out of its range (no log line).
    bool refused(std::string_view name) const {
        return invalid_.find(name) != invalid_.end();
    }
    /// get(), and when absent (or not usable) one log line naming the setting, the file and
    /// `what_now` (what the feature does instead, "no mail is sent").
    std::optional<std::string> require(std::string_view name, Log& log, std::string_view what_now) const;

    /// Whether supervisor_codes was refused because it held a code in plain text where only
    /// hashes are taken (CodeRule::HashOnly).
    bool plain_codes_refused() const {
        return plain_codes_refused_;
    }

    /// Every setting as "name = value" lines, the password as "***".
    std::string dump() const;
    /// The file these settings were read from (it may not exist).
    const std::filesystem::path& file() const {
        return file_;
    }

private:
    void set_text(std::string name, std::string value) {
        values_[std::move(name)] = {std::move(value)};
    }
    /// Logs why a given value is not used and remembers it, so that its feature says so.
    void refuse(std::string_view name, std::string reason, Log& log);
    /// Refuses supervisor_codes when one of them is a broken hash, or a plain code under
    /// HashOnly; true when the codes are taken.
    /// `places` names where each code was written (the last one stands for the rest).
    bool accept_codes(const std::vector<std::string>& codes, const std::vector<std::string>& places,
                      CodeRule rule, Log& log);

    std::filesystem::path file_;
    std::map<std::string, std::vector<std::string>, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> invalid_;  // setting → why its value is not used
    bool plain_codes_refused_ = false;
};

/// The current engine's settings; an empty set when the engine was given none.
Settings& settings();

}  // namespace engine
