// The supervisor's settings file: any text is read without a crash or an escaping
// exception, the values keep their promises, and the SMTP password never reaches the log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace {

constexpr std::string_view kSecret = "Zq9-fuzz-secret-Xw";

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

const char* const kTexts[] = {"info_page_url", "survey_url", "report_mailbox", "smtp_host",
                              "smtp_password", "smtp_user",  "smtp_ca_file"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A password line after the input; the secret must stay out of the log whatever comes before
    // it. Inputs that could spell the secret themselves (escapes, the text itself) are not checked.
    const bool check_secret = text.find('\\') == std::string::npos && text.find("Zq9") == std::string::npos;
    if (check_secret) text += "\nsmtp_password = \"" + std::string(kSecret) + "\"\n";

    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    const engine::Settings settings = engine::Settings::parse(text, "oyunlab.toml", log);

    require(settings.port() > 0 && settings.port() < 65536, "smtp_port is a port number");
    require(settings.timeout_seconds() > 0, "the timeout is positive");
    for (const char* name : kTexts) {
        const auto value = settings.get(name);
        require(!value || !value->empty(), "a present setting is not empty");
    }
    const std::string dump = settings.dump();
    if (settings.get("smtp_password"))
        require(dump.find("smtp_password = ***\n") != std::string::npos, "dump hides the password");
    if (check_secret) {
        require(dump.find(kSecret) == std::string::npos, "the password is not in the dump");
        for (const std::string& line : log.lines())
            require(line.find(kSecret) == std::string::npos, "the password is not logged");
    }
    return 0;
}
