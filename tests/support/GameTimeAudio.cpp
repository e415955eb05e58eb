/*
 * Simulates sound output by keeping a list of started clips, each with an end computed from game
 * time and the length of its file. The channel number handed out by play is an index into that
 * list, and stop and the queries work from it. Nothing is updated per frame: whether a clip still
 * sounds is worked out from the engine's clock when asked.
 */
#include "support/GameTimeAudio.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/services/Assets.h"

namespace testing_support {

namespace {

// Starts at the highest byte, since the lowest comes first in the file: 44 AC 00 00 in hex gives
// 0xAC44, or 44100. The cast to unsigned char keeps bytes above 0x7F from being sign-extended.
std::uint64_t little_endian(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

double ogg_seconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t header = bytes.find("\x01vorbis");
    const std::size_t last_page = bytes.rfind("OggS");
    // The last field read ends 16 bytes after the header mark and 14 after the page mark, so
    // shorter data is turned away before any access.
    if (header == std::string::npos || last_page == std::string::npos || bytes.size() < header + 16 ||
        bytes.size() < last_page + 14)
        return 0;
    const auto rate = little_endian(bytes, header + 12, 4);  // after the version and channel count
    const auto samples = little_endian(bytes, last_page + 6, 8);
    // 88200 samples at 44100 per second give 2 seconds.
    return rate ? static_cast<double>(samples) / static_cast<double>(rate) : 0;
}

// previous_ is read before the body installs this object, so it holds the device to restore.
// Nested instances must end in reverse order.
GameTimeAudio::GameTimeAudio(engine::Engine& engine) : engine_(engine), previous_(engine::audio_device()) {
    engine::set_audio_device(this);
}

GameTimeAudio::~GameTimeAudio() {
    engine::set_audio_device(previous_);
}

int GameTimeAudio::play(const std::string& clip, bool loop, float volume) {
    const double now = engine_.time();
    // A loop gets an end so far off that in practice only stop ends it, and its file is not read.
    // A file that cannot be measured has length 0 and is over at once.
    const double length = loop ? 1e9 : ogg_seconds(engine::asset_path(clip));
    plays_.push_back({clip, now, now + length, volume, false});
    // Entries are not removed, so earlier channel numbers stay valid.
    return static_cast<int>(plays_.size()) - 1;
}

void GameTimeAudio::stop(int channel) {
    if (channel >= 0 && channel < static_cast<int>(plays_.size()))
        plays_[static_cast<std::size_t>(channel)].stopped = true;
}

bool GameTimeAudio::is_playing(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(plays_.size())) return false;
    const Play& play = plays_[static_cast<std::size_t>(channel)];
    return !play.stopped && engine_.time() < play.end;
}

// Adds the volume to the test in is_playing: a silent clip is playing but not heard.
bool GameTimeAudio::heard_now(const Play& play) const {
    return !play.stopped && play.volume > 0 && engine_.time() < play.end;
}

std::vector<std::string> GameTimeAudio::heard(std::string_view prefix) const {
    std::vector<std::string> clips;
    for (const Play& play : plays_)
        if (heard_now(play) && std::string_view(play.clip).starts_with(prefix)) clips.push_back(play.clip);
    return clips;
}

std::string voices_heard_together(const std::vector<std::string>& heard, double time) {
    if (heard.size() < 2) return {};
    std::ostringstream out;
    out << "t=" << time << ":";
    for (std::size_t i = 0; i < heard.size(); ++i) out << (i ? " + " : " ") << heard[i];
    out << "\n";
    return out.str();
}

}  // namespace testing_support
