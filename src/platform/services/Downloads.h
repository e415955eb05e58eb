#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// Whether the files the program writes for the person (the report, the exports) reach
/// them only as the browser's downloads: a page's folder lives only inside the page. False
/// on the desktop, whose data folder is the person's own.
bool files_leave_as_downloads();

/// Hands a file to the browser as a download named `name` (the browser saves it where the
/// person keeps downloads). False when the file cannot be read, and always on the desktop,
/// which has no browser to hand it to; the caller then says so on screen.
bool offer_download(const std::filesystem::path& file, std::string_view name, std::string_view type);

}  // namespace engine
