// `--autoplay --scene GAME` on a new data folder: the games that show the chosen guide's
// pieces say that none is chosen and how to get one, and exit 1; the others play.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

struct FreshFolderGame {
    std::string scene;
    int exit_code;
};

class AutoplayOnAFreshFolder : public ::testing::TestWithParam<FreshFolderGame> {};

TEST_P(AutoplayOnAFreshFolder, SaysWhatIsMissingOrPlays) {
    engine::TempDir dir{"oyunlab-fresh-autoplay"};
    const auto run = run_oyunlab(
        {"--headless", "--autoplay", "--scene", GetParam().scene, "--data-dir", dir.path().string()}, 300);
    EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.output << run.errors;
    const bool told =
        (run.output + run.errors).find("needs a guide chosen in the data folder") != std::string::npos;
    EXPECT_EQ(told, GetParam().exit_code == 1) << run.output << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Games, AutoplayOnAFreshFolder,
                         ::testing::Values(FreshFolderGame{"Emotions", 1}, FreshFolderGame{"Match", 1},
                                           FreshFolderGame{"360", 0}),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
