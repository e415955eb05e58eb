#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/video/VideoFrame.h"

namespace engine {

class VideoDecoder;

/// A video clip of a scene, played in game time; its current frame is texture().
/// Preparing opens the file at once and decodes the first frame on the next frame's
/// update, so is_prepared() turns true one frame after prepare(). While playing, each
/// update shows the latest frame due at the play position (the clip's frame rate is kept;
/// frames due together are decoded but only the last is converted). At the end it stops
/// on its last frame, or starts again when `loop` is set. It advances only while its object
/// is active. A clip that cannot be opened or decoded is logged once and stays unprepared.
class Video : public Component {
public:
    explicit Video(std::string clip = {});
    ~Video() override;

    std::string clip;  ///< path under assets/, e.g. "guides/girl.webm"
    bool loop = false;

    /// Opens the clip; a prepared (or failed) video stays as it is.
    void prepare();
    /// True once the first frame is in texture().
    bool is_prepared() const { return prepared_; }
    /// Plays from the first frame (preparing first when needed; playback then starts when
    /// the video is prepared).
    void play();
    /// Stops where it is; the frame stays on show and the next play() starts from the start.
    void stop();
    bool is_playing() const { return playing_; }
    /// The current frame; valid as long as this component. Before the first frame its
    /// rgba() is null.
    PixelSource& texture() { return frame_; }
    /// Seconds of game time played since play().
    double play_position() const { return position_; }

protected:
    void update() override;
    void on_destroy() override;

private:
    void show_first_frame();
    void advance(double seconds);
    bool wrap_around();
    void show_current();
    void give_up(const std::string& what);

    std::unique_ptr<VideoDecoder> decoder_;
    VideoFrame frame_;
    int prepare_frame_ = 0;  // the engine frame in which prepare() opened the file
    bool prepared_ = false;
    bool failed_ = false;
    bool playing_ = false;
    double position_ = 0;    // play position, seconds from the start of the clip
    double shown_time_ = 0;  // time in the clip of the frame on show
};

}  // namespace engine
