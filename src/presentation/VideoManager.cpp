/*
 * Runs one shared coroutine for both guides: it checks the scene's references, asks the video to
 * prepare, waits if needed, then shows the frame and starts video and voice. The public methods
 * only choose the pair of video and voice, or start a routine by its name.
 */
#include "presentation/VideoManager.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RawImage.h"
#include "platform/video/Video.h"

namespace presentation {

const engine::Operations& VideoManager::operations() const {
    // Built at the first call and shared by all instances. PlayGirlVideo starts its routine by the
    // string used here, so the two must stay equal.
    static const auto table = engine::Operations::of<VideoManager>(
        "VideoManager", {{"PlayGirlVideo", &VideoManager::PlayGirlVideo}},
        {{"PlayVideo", &VideoManager::PlayVideo}, {"PlayVideoBoy", &VideoManager::PlayVideoBoy}});
    return table;
}

engine::Routine VideoManager::PlayVideo() {
    return show_guide(videoPlayer, audioSource);
}

engine::Routine VideoManager::PlayVideoBoy() {
    return show_guide(videoPlayerBoy, audioSourceBoy);
}

void VideoManager::PlayGirlVideo() {
    start_routine("PlayVideo");
}

bool VideoManager::wired(const engine::Video* video, const engine::Sound* voice) const {
    if (video && voice && rawImage && videoFrame) return true;
    engine::current().report_programming_error(
        "VideoManager on \"" + object().name() +
        "\": the scene did not wire its video, voice, raw image and frame");
    return false;
}

engine::Routine VideoManager::show_guide(engine::Video* video, engine::Sound* voice) {
    // Checked before the first step, so a scene with a missing reference reports an error and
    // shows nothing.
    if (!wired(video, voice)) co_return;
    // Asked every time, even of a video prepared before.
    video->prepare();
    // One wait at most: the show starts after it whether or not the video is ready.
    if (!video->is_prepared()) co_await engine::wait_seconds(kPrepareWait);
    videoFrame->set_active(true);
    rawImage->set_texture(&video->texture());
    video->play();
    voice->play();
}

}  // namespace presentation
