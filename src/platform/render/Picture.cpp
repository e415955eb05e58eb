/*
 * Decodes an image file into tightly packed RGBA bytes and reads single pixels back as floats.
 */
#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace render {

engine::Color Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Four bytes a pixel, row after row: in a picture 10 wide, pixel (3, 2) starts at (2 * 10 + 3)
    // * 4 = 92.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::optional<Picture> load_picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return std::nullopt;
    Picture picture;
    picture.width = converted->w;
    picture.height = converted->h;
    picture.rgba.resize(static_cast<std::size_t>(converted->w) * converted->h * 4);
    // Copied row by row because the surface's pitch may include padding after the w * 4 bytes of
    // pixels, which the picture does not keep.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(&picture.rgba[static_cast<std::size_t>(y) * converted->w * 4],
                    static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch,
                    static_cast<std::size_t>(converted->w) * 4);
    SDL_FreeSurface(converted);
    return picture;
}

}  // namespace render
