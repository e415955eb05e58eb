/*
 * Finds the regular and bold UI font files and opens them at the pixel sizes asked for.
 * find_files() has to run before the first font() call, because font() reads a file's bytes
 * through the path stored there and remembers a failure just as it remembers an open font.
 */
#include "platform/render/FontCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/Renderer.h"
#include "platform/services/Assets.h"
#include "platform/services/Log.h"

namespace render {

// Returns the first candidate that exists, so a font shipped in the assets folder wins over a
// system one; an empty string when none does.
std::string find_font(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const std::filesystem::path candidates[] = {
        engine::asset_path(std::string("fonts/") + name),
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name,
        std::filesystem::path("/usr/share/fonts/TTF") / name,
        std::filesystem::path("/usr/share/fonts/dejavu") / name,
    };
    for (const auto& path : candidates) {
        // With an error code, a folder that cannot be searched counts as not found instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::exists(path, error)) return path.string();
    }
    return {};
}

// The fonts are closed here, before the members are destroyed, because they still read from
// bytes_.
FontCache::~FontCache() {
    for (auto& sized : fonts_)
        for (auto& [size, font] : sized) TTF_CloseFont(font);
}

void FontCache::find_files() {
    path_[0] = find_font(false);
    path_[1] = find_font(true);
    if (path_[0].empty())
        log_.line("render: DejaVu Sans not found (install fonts-dejavu-core); texts are not drawn");
    if (path_[1].empty()) path_[1] = path_[0];
}

// The font file's bytes, read once; empty when it cannot be read.
const std::string& FontCache::file_bytes(bool bold) {
    std::string& bytes = bytes_[bold ? 1 : 0];
    if (bytes.empty() && !path_[bold ? 1 : 0].empty()) {
        std::ifstream in(path_[bold ? 1 : 0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

TTF_Font* FontCache::font(int px, bool bold) {
    auto& sized = fonts_[bold ? 1 : 0];
    if (auto it = sized.find(px); it != sized.end()) return it->second;
    const std::string& path = path_[bold ? 1 : 0];
    const std::string& bytes = file_bytes(bold);
    // From memory: every size of a font opened from the file would read it again in
    // thousands of small reads.
    TTF_Font* opened =
        bytes.empty() ? nullptr : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, px);
    if (!opened && !missing_logged_) {
        missing_logged_ = true;
        log_.line("render: cannot open the UI font \"" + path + "\" (" + TTF_GetError() +
                  "); texts are not drawn. Install fonts-dejavu-core.");
    }
    // A null is stored too, so a size that failed is not tried again.
    sized[px] = opened;
    return opened;
}

}  // namespace render
