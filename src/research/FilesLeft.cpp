/*
 * Joins the names with ", " once the text holds something, so an empty list gives an empty string.
 */
#include "research/FilesLeft.h"

namespace research {

std::string files_left_text(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace research
