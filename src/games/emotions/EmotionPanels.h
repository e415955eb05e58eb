#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace games::emotions {

/// One face of a question panel as the panel table describes it.
struct FaceDescription {
    std::string picture;  ///< picture name: emotions/faces/<picture>.png
    bool asked = false;   ///< shows the asked emotion (marked "*" in the table)
};

/// One question panel as the panel table describes it.
struct PanelDescription {
    std::string asked;  ///< the emotion asked for, as shown ("mutlu")
    std::string voice;  ///< prompt clips voices/emotions/girl_<voice>.ogg and boy_<voice>.ogg
    std::vector<FaceDescription> faces;
};

/// Reads the panel table (tab-separated: asked, voice, faces; "#" starts a comment line).
/// A line that is not a panel with three or four faces, exactly one of them asked, is
/// logged with its number and left out; an unreadable file is logged and gives no panels.
std::vector<PanelDescription> read_emotion_panels(const std::filesystem::path& file, engine::Log& log);

/// The same, from text already read (the file name is only for the log).
std::vector<PanelDescription> parse_emotion_panels(const std::string& text, const std::string& file_name,
                                                   engine::Log& log);

}  // namespace games::emotions
