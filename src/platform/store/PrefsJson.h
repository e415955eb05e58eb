#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

namespace engine {

/// The keys as one JSON object, key → integer or string, keys sorted, UTF-8 written as is,
/// indented by 2 spaces, ending in a line feed. Bytes that are not UTF-8 become U+FFFD.
std::string prefs_to_json(const PrefsStore::Snapshot& values);

/// Reads an object written by prefs_to_json (or by hand). Every value must be a string or
/// an integer from -2147483648 to 2147483647, and no key may be named twice. On any other input returns
/// nothing and puts into `error` what is wrong, naming the offending key.
std::optional<PrefsStore::Snapshot> prefs_from_json(std::string_view text, std::string& error);

}  // namespace engine
