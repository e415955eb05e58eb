#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// Reads the frames of one video file in order (FFmpeg, decoding on the caller's thread).
/// It holds two frames: the current one, which convert() draws, and the next one, which
/// peek() decodes ahead so that callers can see its time before showing it.
class VideoDecoder {
public:
    /// Opens a file and its first video stream; null, with the reason in `error`, when the
    /// file is missing, unreadable, has no video stream or no decoder for it.
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, std::string& error);
    /// Starts loading FFmpeg's libraries in the background (they are not linked: loading
    /// them takes tens of milliseconds), so that the first clip need not wait for them.
    static void preload();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    /// Seconds between two frames, from the stream's frame rate (1/25 when it gives none).
    double frame_duration() const;

    /// Time in seconds from the start of the next frame, decoding it if needed; nullopt at
    /// the end of the stream or when decoding fails (then error() says why).
    std::optional<double> peek();
    /// Makes the peeked frame the current one. Only after peek() gave a time.
    void take();
    /// Draws the current frame as RGBA into width() * height() * 4 bytes.
    void convert(std::uint8_t* rgba);
    /// Goes back to the first frame; false (see error()) when the file cannot seek.
    bool rewind();
    /// The last decoding or seeking failure, empty when none.
    const std::string& error() const;

    struct State;

private:
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine
