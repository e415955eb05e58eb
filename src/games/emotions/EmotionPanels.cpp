/*
 * Turns the text of the panel table into panel descriptions, one line at a time. The file reader
 * loads the whole file and passes its text to the text parser, which skips blank and comment lines
 * and hands the others to parse_line. A refused line costs only itself: its reason is logged and
 * reading goes on with the next.
 */
#include "games/emotions/EmotionPanels.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/services/Log.h"

namespace games::emotions {

namespace {

constexpr std::size_t kFewestFaces = 3;
constexpr std::size_t kMostFaces = 4;

// Empty parts are kept for tabs, so that an empty column holds its place and can be refused, and
// dropped for spaces, so that two spaces between faces count as one.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator))
        if (!part.empty() || separator == '\t') parts.push_back(part);
    return parts;
}

/// The panel of one table line, or the reason it is not one.
std::optional<PanelDescription> parse_line(const std::string& line, std::string& why) {
    const auto columns = split(line, '\t');
    if (columns.size() != 3 || columns[0].empty() || columns[1].empty()) {
        why = "expected three tab-separated columns: asked, voice, faces";
        return std::nullopt;
    }
    PanelDescription panel{columns[0], columns[1], {}};
    for (const std::string& name : split(columns[2], ' ')) {
        // front() needs a non-empty name, and a split at spaces never returns an empty one.
        // "*happy" becomes the picture "happy" with asked set.
        const bool asked = name.front() == '*';
        panel.faces.push_back({asked ? name.substr(1) : name, asked});
    }
    const auto asked =
        std::count_if(panel.faces.begin(), panel.faces.end(), [](const auto& f) { return f.asked; });
    if (panel.faces.size() < kFewestFaces || panel.faces.size() > kMostFaces) {
        why = "a panel has three or four faces";
        return std::nullopt;
    }
    if (asked != 1) {
        why = "exactly one face must be marked with * as the asked one";
        return std::nullopt;
    }
    return panel;
}

}  // namespace

std::vector<PanelDescription> parse_emotion_panels(const std::string& text, const std::string& file_name,
                                                   engine::Log& log) {
    std::vector<PanelDescription> panels;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The table file is opened in binary, so a carriage return before the line feed is still
        // there; left in, it would become part of the last picture name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::string why;
        if (auto panel = parse_line(line, why))
            panels.push_back(std::move(*panel));
        else
            log.line("emotions: " + file_name + ":" + std::to_string(number) + " is left out: " + why);
    }
    return panels;
}

std::vector<PanelDescription> read_emotion_panels(const std::filesystem::path& file, engine::Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.line("emotions: cannot read the panel table " + file.string() + "; the game has no questions");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_emotion_panels(text.str(), file.filename().string(), log);
}

}  // namespace games::emotions
