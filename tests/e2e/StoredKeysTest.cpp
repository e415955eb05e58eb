// After a whole autoplayed visit of every game, every key of the store is one the game
// knows: a schema prefix with a record number, or a fixed key. A writer that spells a key
// of its own (a text outside the schema, or an entry left out of its table) shows here, and
// the store names it in the log as it is written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/KeyTypes.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StoredKeys : public testing::TestWithParam<const char*> {};

TEST_P(StoredKeys, AfterAWholeVisitEveryKeyOfTheStoreIsASchemaKeyOrAFixedKey) {
    const char* seed = GetParam();
    engine::TempDir dir{"oyunlab-keys"};
    const auto data = dir.path() / "data";
    const auto run = run_oyunlab({"--headless", "--autoplay", "--seed", seed, "--data-dir", data.string()}, 300);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data.string()});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    const auto store = nlohmann::json::parse(dumped.output);
    for (const char* game : {"CardsFinished1", "ShapesFinished1", "360Finished1", "EmotionsFinished1"})
        ASSERT_TRUE(store.contains(game)) << "the visit did not play every game: no " << game;
    for (const auto& [key, value] : store.items())
        EXPECT_TRUE(records::key_rule(key)) << "seed " << seed << ": \"" << key
                                            << "\" is neither a schema key with a record number nor a fixed key";

    const std::string log = run.output + run.errors + read_file(data / "oyunlab.log");
    EXPECT_EQ(log.find("is in no key table"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoredKeys, testing::Values("1", "20260103"));

}  // namespace
