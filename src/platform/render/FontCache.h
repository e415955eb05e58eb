#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>

namespace engine {
class Log;
}

namespace render {

/// The UI font, regular and bold, opened at each pixel size a text asks for. Each file is read
/// once and every size opened from its bytes in memory; a font that cannot be opened is logged
/// once, and its texts are not drawn.
class FontCache {
public:
    explicit FontCache(engine::Log& log) : log_(log) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// Finds the font files (find_font); logged when there is none. Bold falls back to regular.
    void find_files();
    /// The font at `px` pixels; null when it cannot be opened.
    TTF_Font* font(int px, bool bold);

private:
    const std::string& file_bytes(bool bold);

    engine::Log& log_;
    std::string path_[2];
    std::string bytes_[2];  // the open fonts read from these: they outlive the fonts
    std::map<int, TTF_Font*> fonts_[2];
    bool missing_logged_ = false;
};

}  // namespace render
