#pragma once

#include <filesystem>
#include <string_view>

namespace web {

/// Hands a file of the page's memory to the browser as a download named `name` (the
/// browser saves it where the person keeps downloads). False when the file cannot be read;
/// the page then says so on screen.
bool offer_download(const std::filesystem::path& file, std::string_view name, std::string_view type);

}  // namespace web
