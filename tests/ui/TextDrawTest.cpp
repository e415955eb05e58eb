#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

/// What a label hands the renderer in a rectangle of w x h pixels at one pixel per unit.
std::string drawn(ui::Text& label, float w, float h) {
    render::DrawList list;
    ui::DrawContext context{list};
    ui::Placement placement;
    placement.pixels = {0, 0, w, h};
    label.draw(context, placement);
    return list.commands.empty() ? std::string() : std::string(list.commands.back().text);
}

std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

struct TextDraw : ::testing::Test {
    testing_support::TestWorld world{1, false};
    ui::Text* label = nullptr;
    void SetUp() override {
        world.add_scene("Label",
                        [this](engine::Scene& scene) { label = &scene.create("Label").add<ui::Text>(); });
        world.load("Label");
    }
};

TEST_F(TextDraw, AHugeStoredTextIsNeverDrawnBeyondAScreenful) {
    label->text = std::string(100000, 'x') + "ş";
    label->wrap = true;
    const std::string shown = drawn(*label, 370, 64);
    EXPECT_LE(shown.size(), ui::Text::kMaxDrawnBytes + 3);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    // A cut never splits a Turkish letter.
    label->text = std::string(ui::Text::kMaxDrawnBytes - 1, 'x') + "ğğ";
    const std::string turkish = drawn(*label, 370, 64);
    EXPECT_EQ(turkish, std::string(ui::Text::kMaxDrawnBytes - 1, 'x') + "…");
}

TEST_F(TextDraw, AnEllipsisLabelKeepsItsSizeAndCutsWhatDoesNotFit) {
    label->font_size = 25;
    label->ellipsis = true;
    label->text = "Kısa";
    EXPECT_EQ(drawn(*label, 370, 40), "Kısa") << "a text that fits is drawn whole";
    label->text = std::string(160, 'a');
    const std::string line = drawn(*label, 370, 40);
    EXPECT_EQ(line.substr(line.size() - 3), "…");
    EXPECT_LT(characters(line), 30u) << "about as many characters as 370 units hold at size 25";
    EXPECT_GT(characters(line), 15u);
    label->wrap = true;
    const std::string two_lines = drawn(*label, 370, 64);
    EXPECT_GT(characters(two_lines), characters(line)) << "a wrapped label holds two lines";
    EXPECT_FLOAT_EQ(label->font_size, 25);
}

TEST_F(TextDraw, AnEllipsisLabelOnATinyWindowIsDrawnAtTheReadableMinimum) {
    label->font_size = 25;
    label->ellipsis = true;
    label->text = "Ayşe Nur Çağlar";
    render::DrawList list;
    ui::DrawContext context{list};
    ui::Placement placement;
    placement.pixels_per_unit = 0.25f;  // 25 units would be 6 px
    placement.pixels = {0, 0, 370 * 0.25f, 40 * 0.25f};
    label->draw(context, placement);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_FLOAT_EQ(list.commands[0].font_px, ui::Text::kMinReadablePx);
    const std::string shown(list.commands[0].text);
    EXPECT_EQ(shown.rfind("Ayşe Nur", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "…") << "cut to what the smallest letters fit: " << shown;
}

TEST(TextCut, CutsAtCharactersNotBytes) {
    EXPECT_EQ(ui::Text::cut("Ayşe Çağlar", 4), "Ayşe…");
    EXPECT_EQ(ui::Text::cut("Ayşe", 4), "Ayşe");
    EXPECT_EQ(ui::Text::cut("", 3), "");
}

// A label cut with "…" is cut from the font's own widths: what it hands the real renderer
// fits its rectangle at its full size (never shrunk), on one line or wrapped at spaces, for
// texts of narrow, wide, Turkish and unbroken letters.
struct FitCase {
    const char* name;
    std::string text;
    bool bold;
    bool wrap;
    float w, h;
};

class EllipsisFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(EllipsisFit, TheCutTextFitsItsRectangleAtFullSize) {
    testing_support::TestWorld world{1, false};
    auto renderer = render::Renderer::create({.width = 800, .height = 600, .headless = true}, world.log());
    ASSERT_NE(renderer, nullptr);
    const FitCase c = GetParam();
    ui::Text label(c.text);
    label.font_size = 18;
    label.ellipsis = true;
    label.bold = c.bold;
    label.wrap = c.wrap;
    render::DrawList list;
    ui::DrawContext context{list};
    ui::Placement placement;
    placement.pixels = {0, 0, c.w, c.h};
    label.draw(context, placement);
    ASSERT_EQ(list.commands.size(), 1u);
    const render::DrawCommand& command = list.commands[0];
    EXPECT_FALSE(command.shrink);
    const std::string shown(command.text);
    const auto placed = renderer->place_text(command);
    EXPECT_FLOAT_EQ(placed.drawn_px, 18);
    EXPECT_LE(placed.box.w, c.w + 1) << shown;
    EXPECT_LE(placed.box.h, c.h + 1) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "…") << "each text is longer than its place: " << shown;
    EXPECT_GT(characters(shown), characters(c.text) / 8) << "cut far too early: " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EllipsisFit,
    ::testing::Values(
        FitCase{"NarrowLetters", std::string(200, 'i'), false, false, 150, 22},
        FitCase{"WideCapitals", "WWMMŞŞĞĞÖÖÜÜ MMWWĞĞŞŞ", true, false, 150, 22},
        FitCase{"TurkishName", "Ayşe Nur Çağlayan Yıldırımoğlu Karadenizli Şe", true, false, 150, 24},
        FitCase{"WrappedNote",
                "Sınıf 2-A, sabah grubu; öğretmeni Ayşe Hanım. Gözlük takıyor, sol elini kullanıyor. "
                "Oyunlara istekli katıldı, Kartlar oyununda iki kez ara verdi",
                false, true, 300, 66},
        FitCase{"WrappedUnbrokenPath",
                "Klasör: /home/kullanici/.local/share/oyunlab/exports/oyunlab-kayitlar-20261224.csv ve "
                "oyunlab-olaylar-20261224.csv",
                false, true, 140, 88},
        FitCase{"LineBreaks", "Rapor gönderiliyor…\nLütfen bekleyin.\nBir satır daha\nve bir daha", true,
                true, 300, 44}),
    [](const auto& info) { return std::string(info.param.name); });

// The data screen's status after an export names a folder whose name can be anything: for
// the first name below and a fixed sequence of others, the cut text still fits its place as
// the font really wraps it. The letter-width estimate alone let "ztifBf" (a temporary
// folder a test run once got) run a line past it.
TEST(EllipsisFitFolders, TheExportStatusFitsItsPlaceWhateverTheFolderIsCalled) {
    testing_support::TestWorld world{1, false};
    auto renderer = render::Renderer::create({.width = 1024, .height = 768, .headless = true}, world.log());
    ASSERT_NE(renderer, nullptr);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned state = 12345;  // a fixed sequence of names, the same every run
    const auto next_letter = [&] {
        state = state * 1103515245u + 12345u;
        return letters[(state >> 16) % letters.size()];
    };
    for (int n = 0; n < 300; ++n) {
        std::string folder = "/tmp/oyunlab-world-";
        for (int k = 0; k < 6; ++k) folder += next_letter();
        if (n == 0) folder = "/tmp/oyunlab-world-ztifBf";  // seen overflowing
        ui::Text status("Dışa aktarıldı. Klasör: " + folder +
                        "/exports\nDosyalar: oyunlab-kayitlar-20241004-000000.csv ve "
                        "oyunlab-olaylar-20241004-000000.csv");
        status.font_size = 16;
        status.ellipsis = true;
        status.wrap = true;
        status.align = ui::HAlign::Left;
        render::DrawList list;
        ui::DrawContext context{list};
        ui::Placement placement;
        placement.pixels_per_unit = 1.2f;
        placement.pixels = {0, 0, 168, 199.2f};
        status.draw(context, placement);
        ASSERT_EQ(list.commands.size(), 1u);
        const auto placed = renderer->place_text(list.commands[0]);
        EXPECT_LE(placed.box.w, 168 + 1) << folder;
        EXPECT_LE(placed.box.h, 199.2f + 1) << folder << ": " << std::string(list.commands[0].text);
    }
}

}  // namespace
