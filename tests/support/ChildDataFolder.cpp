/*
 * Fills and reads a data folder by running the real executable, with JSON as the exchange format
 * in both directions.
 */
#include "support/ChildDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/RunProcess.h"

namespace testing_support {

ChildDataFolder::ChildDataFolder(std::string_view prefix, const nlohmann::json& keys) : dir_(prefix) {
    const auto keys_file = dir_.file("keys.json");
    // The temporary stream closes at the semicolon, so the import below reads a complete file.
    std::ofstream(keys_file, std::ios::binary) << keys.dump();
    const auto imported = run_oyunlab({"prefs", "import", keys_file.string(), "--data-dir", data()});
    EXPECT_EQ(imported.exit_code, 0) << imported.errors;
}

nlohmann::json ChildDataFolder::store() const {
    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data()});
    EXPECT_EQ(dumped.exit_code, 0) << dumped.errors;
    // parse throws if the output is not valid JSON.
    return nlohmann::json::parse(dumped.output);
}

// The name's key carries the session number: session 2 gives "PlayerName2".
nlohmann::json registered_child(int session, int guide, const std::string& name) {
    return {{"Session", session},
            {"Guide", guide},
            {"Policy", 1},
            {"FirstScene", 1},
            {"PlayerName" + std::to_string(session), name}};
}

}  // namespace testing_support
