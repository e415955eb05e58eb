#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// One row of the event export, as a researcher reads it.
struct ExportedEvent {
    long long number = 0, play = 0;
    std::string game, kind, item;
    std::string stimulus = {}, answer = {};  ///< the codes of what was shown and picked; empty: none
};

/// The data folder's event log through the real `oyunlab export --events --format csv`
/// (a failed export fails the calling test). Items the tests use hold no commas; no code does.
std::vector<ExportedEvent> exported_events(const std::string& data_folder, bool with_touches = true);

}  // namespace testing_support
