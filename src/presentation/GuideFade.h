#pragma once

#include "platform/engine/Component.h"

namespace ui {
class Image;
class RawImage;
}  // namespace ui

namespace presentation {

/// Fades the guide's video frame out before its game hides it, so the clip ends softly
/// instead of being cut: the fade starts `fade_after` seconds after the frame is shown
/// and lasts `fade_seconds`. Each showing starts fully visible again.
class GuideFade : public engine::Component {
public:
    ui::Image* frame = nullptr;
    ui::RawImage* picture = nullptr;
    double fade_after = 0;
    double fade_seconds = 0.4;

    /// The fade for a frame that its game hides `hidden_after` seconds after starting the
    /// video, which shows `shown_after` seconds after that start (the video's preparation).
    void fit(double hidden_after, double shown_after);

protected:
    void on_enable() override;
    void update() override;

private:
    void set_alpha(float alpha);

    double shown_at_ = 0;
};

}  // namespace presentation
