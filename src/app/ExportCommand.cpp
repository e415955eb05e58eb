#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/services/Log.h"
#include "reports/RecordExport.h"

namespace app {

namespace {

bool write_whole_file(const std::filesystem::path& path, const std::string& content, engine::Log& log) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        file.flush();
        if (!file) {
            log.line("export: could not write " + partial.string() + "; nothing was exported");
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        log.line("export: could not move the export to " + path.string() + ": " + error.message());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

int export_records(const engine::PrefsStore& store, const std::string& format,
                   const std::optional<std::filesystem::path>& out, engine::Log& log) {
    std::string content;
    if (format == "csv") {
        content = reports::export_csv(store);
    } else if (format == "json") {
        content = reports::export_json(store);
    } else {
        log.line("export: unknown format \"" + format + "\"; use --format csv or --format json");
        return 2;
    }
    if (!out) {
        std::cout << content << std::flush;
        return std::cout ? 0 : 1;
    }
    return write_whole_file(*out, content, log) ? 0 : 1;
}

}  // namespace app
