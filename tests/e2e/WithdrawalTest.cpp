#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// Files of the folder (and below) that hold `needle` byte for byte.
std::vector<std::string> files_holding(const std::filesystem::path& folder, const std::string& needle) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && read_bytes(entry.path()).find(needle) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

std::string participant_of_first_record(const std::string& data) {
    const auto out = run_oyunlab({"export", "--format", "csv", "--data-dir", data});
    const auto at = out.output.find("P-");
    return at == std::string::npos ? std::string() : out.output.substr(at, 16);
}

TEST(Withdrawal, TheCommandLeavesNoByteOfTheChildInTheDataFolderAndTheNextStartRegistersANewChild) {
    engine::TempDir dir{"oyunlab-withdraw-e2e"};
    const std::string data = dir.path().string();
    const std::string source = std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/";
    const auto registered =
        run_oyunlab({"--headless", "--script", source + "entry_register.txt", "--data-dir", data});
    ASSERT_EQ(registered.exit_code, 0) << registered.output << registered.errors;
    const std::string id = participant_of_first_record(data);
    ASSERT_EQ(id.size(), 16u) << "no participant ID";
    EXPECT_NE(registered.output.find("Ogrencinin Adı: Ayşe"), std::string::npos)
        << "the console has the name";
    EXPECT_EQ(read_bytes(dir.path() / "oyunlab.log").find("Ayşe"), std::string::npos)
        << "the log file never holds a name";
    // What an earlier version, a failed mailing and a headless mail link left behind.
    std::ofstream(dir.path() / "oyunlab.log", std::ios::app) << "Ogrencinin Adı: Ayşe\n";
    std::ofstream(dir.path() / "DataCopied.txt") << "PlayerName: Ayşe\nPlayerInfo: 1. sınıf\n";
    std::ofstream(dir.path() / "opened-links.txt")
        << "https://example.org/info\nmailto:a@b?subject=Rapor&body=" << engine::url_escape("Ayşe 1. sınıf")
        << "\n";

    // An export the data screen wrote earlier: a whole copy of the records.
    std::filesystem::create_directory(dir.path() / "exports");
    std::ofstream(dir.path() / "exports" / "records-20261224-083512.csv")
        << run_oyunlab({"export", "--format", "csv", "--data-dir", data}).output;

    ASSERT_FALSE(files_holding(dir.path(), "Ayşe").empty()) << "the search finds the child before";
    EXPECT_EQ(files_holding(dir.path(), "Ayşe").size(), 4u) << "store, log, mailing copy, export";
    EXPECT_EQ(files_holding(dir.path(), engine::url_escape("Ayşe")),
              std::vector<std::string>{"opened-links.txt"});

    std::string by_hand;
    for (char c : id)
        if (c != '-') by_hand += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto withdrawn = run_oyunlab({"withdraw", "--participant", by_hand, "--data-dir", data});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;

    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), engine::url_escape("Ayşe"),
                                     engine::url_escape("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace), std::vector<std::string>{}) << trace;
    EXPECT_NE(read_bytes(dir.path() / "opened-links.txt").find("https://example.org/info"), std::string::npos)
        << "other lines stay";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Data.txt")) << "the report file is rewritten";

    const auto script = dir.file("start.txt");
    std::ofstream(script) << "wait 1\nexpect-scene Entry\nclick GirlClicked\nwait 1\n";
    const auto started = run_oyunlab({"--headless", "--script", script.string(), "--data-dir", data});
    EXPECT_EQ(started.exit_code, 0) << "the device opens the registration of a new child\n"
                                    << started.output << started.errors;
}

}  // namespace
