/*
 * Plays a clip by moving a position forward with game time and taking decoded frames until the
 * next one lies ahead of it. prepare() opens the decoder, a later update() shows the first frame,
 * and after that update() hands the elapsed time to advance() while playing. Playback failures go
 * through give_up(), which drops the decoder, so code that follows it must not use decoder_.
 */
#include "platform/video/Video.h"

#include "platform/engine/Engine.h"
#include "platform/services/Assets.h"
#include "platform/services/Log.h"
#include "platform/video/VideoDecoder.h"

namespace engine {

namespace {
// Frame times are decimals of a second; allow for their rounding when comparing.
constexpr double kTolerance = 1e-6;
}  // namespace

Video::Video(std::string clip) : clip(std::move(clip)) {}
// Defined here, where VideoDecoder is a complete type, as deleting it through the unique_ptr
// requires.
Video::~Video() = default;

void Video::prepare() {
    if (prepared_ || failed_ || decoder_) return;
    std::string error;
    decoder_ = VideoDecoder::open(asset_path(clip), error);
    if (!decoder_) {
        failed_ = true;
        log().line("video: cannot open " + clip + ": " + error + "; it stays unprepared");
        return;
    }
    prepare_frame_ = current().frame_count();
}

void Video::play() {
    prepare();
    if (failed_) return;
    // At time 0 the first frame is still on show and the decoder stands right behind it, so no
    // seek is needed.
    if (prepared_ && shown_time_ > 0) {
        if (!decoder_->rewind()) return give_up("cannot play " + clip + " again");
        show_first_frame();
    }
    position_ = 0;
    playing_ = true;
}

void Video::stop() {
    playing_ = false;
    position_ = 0;
}

void Video::update() {
    if (!decoder_) return;
    if (!prepared_) {
        // The first frame comes one frame after prepare(), as callers expect of preparing.
        if (current().frame_count() > prepare_frame_) show_first_frame();
        return;
    }
    if (playing_) advance(delta_time());
}

void Video::on_destroy() {
    playing_ = false;
    decoder_.reset();
}

void Video::show_first_frame() {
    const auto time = decoder_->peek();
    if (!time) return give_up("cannot decode " + clip);
    decoder_->take();
    shown_time_ = *time;
    show_current();
    prepared_ = true;
}

void Video::advance(double seconds) {
    position_ += seconds;
    bool changed = false;
    for (;;) {
        const auto next = decoder_->peek();
        if (!next) {
            // peek() gives nothing both at the end and on a failure; only the error text tells
            // them apart.
            if (!decoder_->error().empty()) return give_up("cannot decode " + clip);
            // The last frame stays on show for its own duration before the clip ends.
            if (position_ + kTolerance < shown_time_ + decoder_->frame_duration()) break;
            if (!loop || !wrap_around()) {
                playing_ = false;
                break;
            }
            // After a wrap the loop goes on, so the first frames already due are shown in this
            // same update.
            continue;
        }
        if (*next > position_ + kTolerance) break;
        decoder_->take();
        shown_time_ = *next;
        changed = true;
    }
    if (changed) show_current();
}

bool Video::wrap_around() {
    const double length = shown_time_ + decoder_->frame_duration();
    if (!decoder_->rewind()) {
        give_up("cannot loop " + clip);
        return false;
    }
    // Subtracting the length instead of setting 0 keeps the overshoot: with a last frame at 3.96 s
    // lasting 0.04 s, position 4.01 becomes 0.01, and loops do not drift.
    position_ -= length;
    shown_time_ = 0;
    return true;
}

void Video::show_current() {
    decoder_->convert(frame_.pixels_for(decoder_->width(), decoder_->height()));
    frame_.changed();
}

// Needs a live decoder, whose error is logged before the reset. failed_ is not cleared again, so
// prepare() will not reopen the clip.
void Video::give_up(const std::string& what) {
    log().line("video: " + what + ": " + decoder_->error() + "; it stops");
    playing_ = false;
    failed_ = true;
    decoder_.reset();
}

}  // namespace engine
