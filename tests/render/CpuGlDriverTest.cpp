// A window whose OpenGL driver rasterizes on the CPU (Mesa's llvmpipe, as under Xvfb or on
// a laptop without a working GPU driver) is drawn with SDL's software renderer, which
// costs a fraction of the CPU there, unless SDL_RENDER_DRIVER names a driver; the pictures
// are those the OpenGL renderer draws, but for rounding.
#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/GpuDevice.h"
#include "platform/render/Picture.h"
#include "support/LiveProcess.h"
#include "support/TempDir.h"

namespace {

std::filesystem::path find_in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

/// An X server of its own (Xvfb), on the first free display it finds. Xvfb servers started
/// at the same moment by parallel runs can race for a display and one gives up; it is then
/// started again (three tries), so a busy machine does not fail the test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::filesystem::path xvfb = find_in_path("Xvfb");
        if (xvfb.empty()) return;
        for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) start(xvfb);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    /// The display's name (":N"), empty when no X server could be started.
    const std::string& name() const { return name_; }

private:
    void start(const std::filesystem::path& xvfb) {
        int chosen[2];
        if (pipe(chosen) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(chosen[0]);
            const std::string fd = std::to_string(chosen[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(chosen[1]);
        char number[16] = {};
        ssize_t got = -1;
        do got = read(chosen[0], number, sizeof number - 1);
        while (got < 0 && errno == EINTR);
        close(chosen[0]);
        if (got > 0) {
            name_ = ":" + std::string(number, std::size_t(got - (number[got - 1] == '\n')));
            return;
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string name_;
};

struct WindowRun {
    int exit_code = -1;
    std::string output;
    render::Picture picture;
};

WindowRun shoot_in_a_window(const std::string& display, const std::filesystem::path& folder,
                            const std::string& render_driver) {
    const auto steps = folder / "steps.txt";
    const auto shot = folder / "entry.png";
    std::ofstream(steps) << "wait 1\nshot " << shot.string() << "\n";
    testing_support::LiveProcess::Options options;
    // Under the sanitizers: the system's X, D-Bus and GL libraries keep some buffers to the end.
    const auto suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:swrast_dri.so\nleak:libLLVM\n"
                                   "leak:libGLX_mesa.so\nleak:libglapi.so\n";
    options.env = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display, "LSAN_OPTIONS=suppressions=" + suppressions.string()};
    if (!render_driver.empty()) options.env.push_back("SDL_RENDER_DRIVER=" + render_driver);
    testing_support::LiveProcess game(
        {"--data-dir", (folder / "data").string(), "--script", steps.string(), "--size", "640x400"}, options);
    WindowRun run;
    run.exit_code = game.wait();
    run.output = game.output();
    run.picture = render::load_picture(shot).value_or(render::Picture{});
    return run;
}

TEST(CpuGlDriver, IsReplacedBySdlsSoftwareRendererWithTheSamePictures) {
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no Xvfb to open a window on (Debian package xvfb)";
    engine::TempDir chosen_by_the_game, forced_gl;
    const WindowRun game = shoot_in_a_window(display.name(), chosen_by_the_game.path(), "");
    const WindowRun gl = shoot_in_a_window(display.name(), forced_gl.path(), "opengl");
    ASSERT_EQ(game.exit_code, 0) << game.output;
    ASSERT_EQ(gl.exit_code, 0) << gl.output;
    // Xvfb has no GPU: its OpenGL is always Mesa's, rasterizing on the CPU. Where the
    // machine has no GPU device either, the game knows that before loading OpenGL at all.
    const std::string switched = "drawing with SDL's software renderer instead";
    EXPECT_NE(game.output.find(switched), std::string::npos) << game.output;
    if (!render::has_gpu_device()) {
        EXPECT_NE(game.output.find("render: no GPU device on this machine"), std::string::npos) << game.output;
    }
    EXPECT_EQ(gl.output.find(switched), std::string::npos) << "SDL_RENDER_DRIVER is obeyed";

    ASSERT_EQ(game.picture.width, 640);
    ASSERT_EQ(gl.picture.width, game.picture.width);
    ASSERT_EQ(gl.picture.height, game.picture.height);
    // The renderers round texts' places differently (by up to a pixel) and blends by a few
    // 255ths: each pixel is compared with the nearest match within a pixel of its place.
    const render::Picture &a = game.picture, &b = gl.picture;
    int differing = 0, most = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int bx = std::clamp(x + dx, 0, b.width - 1), by = std::clamp(y + dy, 0, b.height - 1);
                    int worst = 0;
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(int(a.rgba[4 * (y * a.width + x) + c]) -
                                                         int(b.rgba[4 * (by * b.width + bx) + c])));
                    best = std::min(best, worst);
                }
            differing += best > 8;
            most = std::max(most, best);
        }
    EXPECT_LT(differing, a.width * a.height / 1000) << "pixels unlike any near their place by more than 8/255";
    EXPECT_LE(most, 64) << "the most any pixel differs from those near its place, in 255ths";
}

}  // namespace
