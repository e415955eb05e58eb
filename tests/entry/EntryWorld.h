#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"

namespace entry_tests {

/// The two accepted codes the tests configure: one six-letter word, capitalised and in
/// lower case.
inline constexpr std::string_view kCode = "Kaplan";
inline constexpr std::string_view kCodeLower = "kaplan";

/// Writes the settings file of the world's data folder and reads it again.
inline void write_settings(testing_support::TestWorld& world, const std::string& toml) {
    std::ofstream(world.data_folder() / "oyunlab.toml") << toml;
    world.reload_settings();
}

inline void configure_codes(testing_support::TestWorld& world) {
    write_settings(world,
                   "supervisor_codes = [\"Kaplan\", \"kaplan\"]\n"
                   "info_page_url = \"https://example.org/oyunlab/bilgi\"\n");
}

/// Whether the named object exists and is shown itself.
inline bool shown(testing_support::TestWorld& world, std::string_view name) {
    engine::GameObject* object = world.engine().find(name);
    return object && object->active_self();
}

}  // namespace entry_tests
