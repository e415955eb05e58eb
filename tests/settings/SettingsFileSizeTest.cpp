#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

// A settings file of `bytes` bytes: one setting the game does not know (its log line shows
// that the file was read), then comment lines.
std::string settings_of_size(std::size_t bytes) {
    std::string text = "not_a_setting = 1\n";
    const std::string comment = "# " + std::string(97, '-') + "\n";
    while (text.size() + comment.size() <= bytes) text += comment;
    text += std::string(bytes - text.size(), '\n');
    return text;
}

struct SizeCase {
    const char* name;
    std::size_t bytes;
    bool used;
};

class SettingsFileSize : public ::testing::TestWithParam<SizeCase> {};

// The game starts either way; an oversized file is named in the log and on the command
// line, and not read as settings, as a malformed one.
TEST_P(SettingsFileSize, AFileOverOneMegabyteIsRefusedAndTheGameStartsWithoutIt) {
    engine::TempDir dir{"oyunlab-settings-size"};
    std::ofstream(dir.file("oyunlab.toml"), std::ios::binary) << settings_of_size(GetParam().bytes);
    auto run = run_oyunlab({"--headless", "--seconds", "0.5", "--data-dir", dir.path().string()});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    std::stringstream log;
    log << std::ifstream(dir.file("oyunlab.log")).rdbuf();
    const std::string refusal = "oyunlab.toml is larger than 1048576 bytes";
    for (const std::string& where : {run.output, log.str()}) {
        EXPECT_EQ(where.find("unknown setting \"not_a_setting\"") != std::string::npos, GetParam().used)
            << where;
        EXPECT_EQ(where.find(refusal) != std::string::npos, !GetParam().used) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileSize,
                         ::testing::Values(SizeCase{"ExactlyOneMebibyte", 1024 * 1024, true},
                                           SizeCase{"OnePointOneMegabytes", 1'100'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
