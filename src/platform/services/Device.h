#pragma once

#include <string>
#include <string_view>

namespace engine {

/// What the reports say about the device they are written on. On Linux:
/// - type: "Desktop" (one of "Unknown", "Handheld", "Console", "Desktop");
/// - model: /sys/class/dmi/id/product_name, else "PC";
/// - name: the host name (gethostname), else "Unknown";
/// - unique_id: 32 hex digits derived from /etc/machine-id (or /var/lib/dbus/machine-id)
///   and this application's name, so the raw machine id never leaves the device;
///   "Unknown" when neither file is readable;
/// - language: the English name of the system language from LANGUAGE, LC_ALL,
///   LC_MESSAGES or LANG ("tr_TR.UTF-8" gives "Turkish"; "C", "POSIX" or none: "Unknown");
/// - app_version: the application's version ("0.1.0").
struct Device {
    std::string type;
    std::string model;
    std::string name;
    std::string unique_id;
    std::string language;
    std::string app_version;

    /// Reads this machine's values (each read once per call).
    static Device detect();
};

/// The language name for a locale text ("tr_TR.UTF-8", "pt_BR", "zh_TW"), "Unknown" when
/// the language is not one of the names the reports use.
std::string language_name(std::string_view locale);

/// The current engine's device; this machine's (detected once) when the engine has none.
const Device& device();

}  // namespace engine
