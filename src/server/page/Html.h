#pragma once

#include <string>
#include <string_view>

namespace server::page {

/// The language a researcher reads the page in (their account's setting).
enum class Language { turkish, english };

/// The Turkish or the English of one text.
inline std::string_view say(Language language, std::string_view turkish, std::string_view english) {
    return language == Language::english ? english : turkish;
}

/// Text made safe for HTML content and attribute values.
std::string escape(std::string_view text);

/// A whole page: its title, its navigation (when signed in) and its body, already HTML.
std::string document(Language language, std::string_view title, std::string_view body, bool signed_in,
                     std::string_view csrf = "");

}  // namespace server::page
