#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "support/TempDir.h"

namespace testing_support {

/// A data folder in a temp directory whose store already holds the given keys, put in
/// place through the real executable's `prefs import`, as a supervisor would restore one.
class ChildDataFolder {
public:
    ChildDataFolder(std::string_view prefix, const nlohmann::json& keys);

    /// The data folder to pass as --data-dir.
    std::string data() const { return (dir_.path() / "data").string(); }
    /// A path in the temp directory beside the data folder (scripts, pictures).
    std::filesystem::path file(std::string_view name) const { return dir_.file(name); }
    /// The whole store now, read through `prefs dump`.
    nlohmann::json store() const;

private:
    engine::TempDir dir_;
};

/// The keys of a child registered as record `session` who chose `guide` (1 girl, 2 boy).
nlohmann::json registered_child(int session = 1, int guide = 1, const std::string& name = "Ali");

}  // namespace testing_support
