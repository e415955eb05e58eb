#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Appends `text` as a JSON string, as nlohmann's dump writes it (UTF-8 as is, bad bytes
/// as U+FFFD). Most texts (keys, IDs, kinds, times) need no escaping and are copied as they are.
void append_json_text(std::string& out, std::string_view text);

}  // namespace engine
