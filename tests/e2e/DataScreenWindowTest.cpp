#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

struct WindowCase {
    const char* name;
    const char* size;  // --size
    int width, height;
    int pages;  // presses of "▼ Aşağı" from the first record to the last page
};

/// The width and height a PNG file's header gives; {0, 0} when it is none.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
    const auto big_endian = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {big_endian(16), big_endian(20)};
}

class DataScreenWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    engine::TempDir dir{"oyunlab-e2e-window"};

    /// 25 records, the first and last with a 45-character name, the second and last with a
    /// 160-character note.
    void SetUp() override {
        std::ofstream json(dir.file("records.json"));
        json << R"({"Session": 25, "FirstScene": 1, "Policy": 1, "Guide": 1)";
        const std::string long_name = "Ayşe Nur Çağlayan Yıldırımoğlu Karadenizli Şe";
        const std::string long_note =
            "Sınıf 2-A, sabah grubu; öğretmeni Ayşe Hanım. Gözlük takıyor, sol elini kullanıyor. "
            "Oyunlara istekli katıldı, Kartlar oyununda iki kez ara verdi ve yeniden başladı";
        for (int n = 1; n <= 25; ++n) {
            const std::string s = std::to_string(n);
            json << ", \"SessionNumber" << s << "\": " << n << ", \"PlayerName" << s << "\": \""
                 << (n == 1 || n == 25 ? long_name : "Çocuk " + s) << "\", \"PlayerInfo" << s << "\": \""
                 << (n == 2 || n == 25 ? long_note : "Sınıf 1-B") << "\", \"True" << s << "\": " << n
                 << ", \"ShapesWrong" << s << "\": " << 100 + n;
        }
        json << "}";
        json.close();
        auto imported = run_oyunlab(
            {"prefs", "import", dir.file("records.json").string(), "--data-dir", dir.path().string()});
        ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    }
};

// The real executable at each window size pages through the data screen to the last
// record with the real button: after exactly the pages the layout gives, the button is at
// the end (one more press fails the script there), and the pictures of the first and the
// last page are saved at the window's size.
TEST_P(DataScreenWindow, PagesToTheLastRecordAndSavesBothEnds) {
    const WindowCase c = GetParam();
    const auto first = dir.file(std::string("first-") + c.name + ".png");
    const auto last = dir.file(std::string("last-") + c.name + ".png");
    std::ofstream script(dir.file("steps.txt"));
    script << "wait 0.2\nshot " << first.string() << "\n";
    for (int k = 0; k < c.pages; ++k) script << "click ScrollDown\n";
    script << "wait 0.2\nshot " << last.string() << "\nclick ScrollDown\n";
    script.close();
    const int last_line = c.pages + 5;

    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--size", c.size,
                            "--data-dir", dir.path().string(), "--script", dir.file("steps.txt").string()});
    const std::string out = run.output + run.errors;
    EXPECT_NE(run.exit_code, 0) << out;
    EXPECT_NE(out.find(":" + std::to_string(last_line) + ": click: \"ScrollDown\" is not interactable"),
              std::string::npos)
        << "the last page comes after exactly " << c.pages << " presses\n"
        << out;
    EXPECT_EQ(png_size(first), std::make_pair(std::uint32_t(c.width), std::uint32_t(c.height)));
    EXPECT_EQ(png_size(last), std::make_pair(std::uint32_t(c.width), std::uint32_t(c.height)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataScreenWindow,
                         ::testing::Values(WindowCase{"w800x600", "800x600", 800, 600, 6},
                                           WindowCase{"w1024x768", "1024x768", 1024, 768, 4},
                                           WindowCase{"w1280x800", "1280x800", 1280, 800, 4},
                                           WindowCase{"w1920x1080", "1920x1080", 1920, 1080, 3},
                                           WindowCase{"w2560x1080", "2560x1080", 2560, 1080, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
