#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {
class GameObject;
class Sound;
class Video;
}  // namespace engine
namespace ui {
class RawImage;
}

namespace presentation {

/// Shows the chosen guide character: prepares its video, shows the frame, puts the video
/// on the raw image and starts the video with the guide's voice. Callers start the
/// routines by name ("PlayVideo" for the girl, "PlayVideoBoy" for the boy) and hide the
/// frame themselves; the routines never hide it and never stop video or voice.
class VideoManager : public engine::Component {
public:
    ui::RawImage* rawImage = nullptr;
    engine::Video* videoPlayer = nullptr;     ///< the girl's video
    engine::Video* videoPlayerBoy = nullptr;  ///< the boy's video
    engine::Sound* audioSource = nullptr;     ///< the girl's voice
    engine::Sound* audioSourceBoy = nullptr;  ///< the boy's voice
    engine::GameObject* videoFrame = nullptr;

    /// Seconds waited, once, for a video that is not prepared at once.
    static constexpr double kPrepareWait = 0.5;

    engine::Routine PlayVideo();
    engine::Routine PlayVideoBoy();
    /// Starts "PlayVideo" on this component, for binding to a button.
    void PlayGirlVideo();

    const engine::Operations& operations() const override;

private:
    engine::Routine show_guide(engine::Video* video, engine::Sound* voice);
    bool wired(const engine::Video* video, const engine::Sound* voice) const;
};

}  // namespace presentation
