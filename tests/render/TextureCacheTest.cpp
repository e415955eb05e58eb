// The renderer's texture and font caches, on SDL's software renderer drawing into a small
// picture: what is made once is drawn again from the cache, a pixel source is uploaded
// again exactly when its version moves, and only unused texts and shapes are let go.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/render/FontCache.h"
#include "platform/render/PixelSource.h"
#include "platform/render/TextureCache.h"
#include "platform/services/Log.h"

namespace {

// A 4x4 pixel target. The surface is declared first because the renderer is built on it, and the
// destructor ends them in the opposite order.
struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Canvas() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // The colour the texture leaves at the top left pixel, drawn over black.
    std::uint32_t drawn(SDL_Texture* texture) {
        // Opaque black wipes what an earlier call drew, so each reading depends on this texture
        // alone.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        // Null rectangles stretch the whole texture over the whole target, so even a 1x1 source
        // covers the pixel read below.
        SDL_RenderCopy(sdl, texture, nullptr, nullptr);
        std::uint32_t pixel = 0;
        const SDL_Rect first{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &first, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        return pixel;
    }
};

// Member order matters: the texture cache takes the renderer, the fonts and the log, so it is
// built last and destroyed first, while that renderer still exists. gtest calls SetUpTestSuite
// before it builds the first fixture, so TTF and IMG are started before either cache is
// constructed.
struct TextureCaches : ::testing::Test {
    static void SetUpTestSuite() {
        TTF_Init();
        IMG_Init(IMG_INIT_PNG);
    }
    engine::Log log;
    Canvas canvas;
    render::FontCache fonts{log};
    render::TextureCache textures{canvas.sdl, fonts, log};
    void SetUp() override {
        log.set_echo(engine::Log::Echo::Off);
        fonts.find_files();
    }
};

// One opaque pixel that a test recolours, with or without moving its version.
struct OnePixel : engine::PixelSource {
    std::array<std::uint8_t, 4> rgba_{255, 0, 0, 255};
    // Kept apart from rgba_, so a test can change the colour without giving the cache any sign of
    // it.
    std::uint64_t version_ = 1;
    int width() const override { return 1; }
    int height() const override { return 1; }
    const std::uint8_t* rgba() const override { return rgba_.data(); }
    std::uint64_t version() const override { return version_; }
};

// RGBA32 means red, green, blue, alpha in memory order on every machine. Copying the bytes instead
// of shifting them gives the same integer that drawn() reads back, whatever the endianness.
std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::array<std::uint8_t, 4> bytes{r, g, b, 255};
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bytes.data(), 4);
    return pixel;
}

// Caching is shown by pointer: the same arguments must return the same entry, and a changed weight
// or size another one.
TEST_F(TextureCaches, ATextAShapeAndAPictureAreMadeOnceAndDrawnAgainFromTheCache) {
    auto* text = textures.text("Merhaba", 18, false, 0, render::HAlign::Left);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(textures.text("Merhaba", 18, false, 0, render::HAlign::Left), text);
    EXPECT_NE(textures.text("Merhaba", 18, true, 0, render::HAlign::Left), text) << "bold is another texture";
    EXPECT_NE(textures.text("Merhaba", 20, false, 0, render::HAlign::Left), text) << "so is another size";
    auto* shape = textures.rounded(20, 10, 4);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(textures.rounded(20, 10, 4), shape);
    EXPECT_EQ(shape->w, 20);
    EXPECT_EQ(shape->h, 10);
    auto* picture = textures.file("images/icon_cards.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(textures.file("images/icon_cards.png"), picture);
    EXPECT_EQ(fonts.font(18, false), fonts.font(18, false)) << "a font size is opened once";
}

TEST_F(TextureCaches, AMissingPictureIsLoggedOnceAndNotDrawn) {
    for (int frame = 0; frame < 3; ++frame) {
        // Each pass is a new frame, so the failed load must be remembered across frames for the
        // log to hold one line and not three.
        textures.next_frame();
        EXPECT_EQ(textures.file("images/no_such_picture.png"), nullptr);
    }
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.find("no_such_picture.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(TextureCaches, APixelSourceIsUploadedAgainWhenItsVersionMovesAndOnlyThen) {
    OnePixel source;
    auto* cached = textures.pixels(source);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(canvas.drawn(cached->texture), rgba(255, 0, 0));
    // Blue pixels under the old version 1 must still draw red; moving the version to 2 below lets
    // the blue through.
    source.rgba_ = {0, 0, 255, 255};
    EXPECT_EQ(canvas.drawn(textures.pixels(source)->texture), rgba(255, 0, 0))
        << "same version: not uploaded";
    source.version_ = 2;
    EXPECT_EQ(canvas.drawn(textures.pixels(source)->texture), rgba(0, 0, 255));
}

TEST_F(TextureCaches, OnlyTextsAndShapesUnusedForAWhileAreLetGoOnceThereAreMany) {
    ASSERT_NE(textures.file("images/icon_cards.png"), nullptr);
    OnePixel source;
    ASSERT_NE(textures.pixels(source), nullptr);
    // Heights run from 8 to 427, so each call makes a new entry: 420 shapes, the picture and the
    // pixel source are the 422 below.
    for (int i = 0; i < 420; ++i) ASSERT_NE(textures.rounded(8, 8 + i, 2), nullptr);
    textures.evict_unused();
    EXPECT_EQ(textures.size(), 422u) << "all used just now";
    for (int frame = 0; frame < 200; ++frame) {
        textures.next_frame();
        // Repeats the loop's first shape (i = 0). The other 419 go unused for 200 frames and are
        // dropped, leaving 422 - 419 = 3; the picture and the pixel source stay although nobody
        // asks for them meanwhile.
        textures.rounded(8, 8, 2);  // one shape stays in use
        textures.evict_unused();
    }
    EXPECT_EQ(textures.size(), 3u) << "the picture, the pixel source and the shape in use";
    EXPECT_NE(textures.file("images/icon_cards.png"), nullptr);
}

}  // namespace
