/*
 * Describes the machine the program runs on from Linux system files, the host name and the locale
 * variables. Each of these lookups ends in a fallback, "Unknown" or "PC", so a missing source does
 * not stop detect(). device() prefers the Device given to the running engine and otherwise detects
 * once and keeps the result.
 */
#include "platform/services/Device.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/engine/Engine.h"

#ifndef OYUNLAB_VERSION
#define OYUNLAB_VERSION "0.0.0"
#endif

namespace engine {

namespace {

// A file that cannot be opened gives an empty line, which callers take as the cue for their
// fallback.
std::string first_line(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

std::string host_name() {
    std::array<char, 256> buffer{};
    // One byte is held back from the zeroed buffer, so a name cut to fit still ends in a zero.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0 || buffer[0] == '\0') return "Unknown";
    return buffer.data();
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t hash) {
    // Unsigned bytes keep characters above 127 from being sign-extended into the hash; the
    // multiplication wraps modulo 2^64.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string device_unique_id() {
    std::string machine = first_line("/etc/machine-id");
    if (machine.empty()) machine = first_line("/var/lib/dbus/machine-id");
    if (machine.empty()) return "Unknown";
    // Two differently seeded hashes give 128 bits that identify the device for this
    // application only.
    const std::string salted = "oyunlab:" + machine;
    // Two zero-padded groups of 16 hex digits and the terminator: the ID is 32 characters long
    // whatever the hashes.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(salted, 14695981039346656037ull)),
                  static_cast<unsigned long long>(fnv1a(salted, 0x6a09e667f3bcc908ull)));
    return text;
}

std::string system_locale() {
    // The first variable that is set and not empty wins, so LANGUAGE=tr:en gives "tr" even when
    // LANG names another language.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string text = value;
            return text.substr(0, text.find(':'));  // LANGUAGE is a colon-separated list
        }
    }
    return {};
}

}  // namespace

std::string language_name(std::string_view locale) {
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},        {"is", "Icelandic"},     {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
        {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"},
        {"sk", "Slovak"},        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
        {"hu", "Hungarian"},
    };
    // "tr_TR.UTF-8" is cut to "tr"; a locale without a separator stays whole, so "C" matches no
    // entry and ends as "Unknown".
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    // The language code alone does not settle the name: zh_HK gives ChineseTraditional, plain zh
    // ChineseSimplified.
    if (language == "zh") {
        // Traditional script where the region or script says so, simplified otherwise.
        for (std::string_view marker : {"TW", "HK", "MO", "Hant"})
            if (locale.find(marker) != std::string_view::npos) return "ChineseTraditional";
        return "ChineseSimplified";
    }
    for (const auto& [code, name] : kNames)
        if (code == language) return std::string(name);
    return "Unknown";
}

Device Device::detect() {
    Device device;
    device.type = "Desktop";
    device.model = first_line("/sys/class/dmi/id/product_name");
    if (device.model.empty()) device.model = "PC";
    device.name = host_name();
    device.unique_id = device_unique_id();
    device.language = language_name(system_locale());
    device.app_version = OYUNLAB_VERSION;
    return device;
}

const Device& device() {
    // Asked on each call, before the static below, so a Device given to the engine later still
    // takes over from the detected one.
    if (Engine::has_current())
        if (const Device* given = Engine::current().device_service()) return *given;
    static const Device detected = Device::detect();
    return detected;
}

}  // namespace engine
