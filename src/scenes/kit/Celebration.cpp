/*
 * Assembles the guide video, the spoken hint, the end screen and the confetti layer, and hands
 * back pointers or references for the game to drive. Nothing is started here: the guide frame and
 * the end panel are switched off once built, and the game shows them later. Sounds and video
 * players sit on objects of their own, outside the panels that get hidden. The balloons move
 * because a small component copies their transform position into the UI layout on each update.
 */
#include "scenes/kit/Celebration.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/video/Video.h"
#include "presentation/GuideFade.h"
#include "presentation/SpokenHint.h"
#include "presentation/VideoManager.h"
#include "presentation/Window_Confetti.h"

namespace scenes::kit {

namespace {

/// Keeps a UI element where its Transform position says, in layout units from the
/// parent's centre, so that world-position tweens move UI pieces too.
class FollowTransform : public engine::Component {
protected:
    // Overwrites the anchored position on each update, so the group must be moved through its
    // transform; a value written straight to the rectangle is lost. The z part is dropped.
    void update() override {
        if (auto* rect = object().get<ui::RectTransform>()) {
            const engine::Vec3 p = transform().local_position;
            rect->anchored_position = {p.x, p.y};
        }
    }
};

void add_balloons(engine::Scene& scene, engine::GameObject& parent, EndScreen& end) {
    auto& balloons = ui::element(scene, parent, "Balloons",
                                 ui::anchor_center({kBalloonsStart.x, kBalloonsStart.y}, {1700, 700}));
    // Same point as the anchor above, so the first update does not make the group jump.
    balloons.transform().local_position = kBalloonsStart;
    balloons.add<FollowTransform>();
    const auto& t = ui::theme();
    const engine::Color colours[] = {t.red, t.yellow, t.blue, t.green, t.pink, t.purple, t.orange};
    // A tall flock: the rise is fast at first and slow at the end, so balloons far down
    // the flock are still crossing the screen when the end screen closes. They spread
    // across the widest screen and lie under the praise card.
    constexpr int kBalloons = 21;
    for (int i = 0; i < kBalloons; ++i) {
        // 8 and 21 share no factor, so i * 8 % 21 visits each of the 21 columns once while
        // neighbours in the flock land far apart: i = 0, 1, 2, 3 give x = -1150, -230, 690, -805.
        // Changing the count to a multiple of 2 would leave columns empty and stack balloons in
        // others.
        const float x = -1150 + static_cast<float>((i * 8) % kBalloons) * 115.0f;
        // Runs from 1100 down to -2500 within the group. With the group raised to y = 2080, the
        // last balloon is centred at -420 on the canvas.
        const float y = 1100 - static_cast<float>(i) * 180.0f;
        // Cycles through three scales, 0.9, 1.05 and 1.2, so a balloon is 144 to 192 units wide.
        const float size = 0.9f + 0.15f * static_cast<float>((i * 7) % 3);
        ui::image(scene, balloons, "Balloon", ui::anchor_center({x, y}, {160 * size, 300 * size}),
                  "images/balloon.png", colours[i % 7])
            .raycast_target = false;
    }
    end.balloons = &balloons;
}

}  // namespace

GuideVideo add_guide_video(engine::Scene& scene, engine::GameObject& canvas, const ui::Rect& where,
                           double hidden_after) {
    auto& frame =
        ui::panel(scene, canvas, "videoFrame", where, ui::theme().field, ui::theme().radius).object();
    frame.get<ui::Image>()->drop_shadow = true;
    auto& raw = ui::raw_image(scene, frame, "RawImage", ui::stretch({16, 16, 16, 16}));
    // The players and voices live outside the frame, so switching the frame off does not switch
    // them off with it.
    auto& media = scene.create("GuideMedia");
    auto& manager = scene.create("VideoManager").add<presentation::VideoManager>();
    manager.rawImage = &raw;
    manager.videoFrame = &frame;
    manager.videoPlayer = &media.add<engine::Video>("guides/girl.webm");
    manager.videoPlayerBoy = &media.add<engine::Video>("guides/boy.webm");
    manager.audioSource = &media.add<engine::Sound>("voices/girl_guide.ogg");
    manager.audioSourceBoy = &media.add<engine::Sound>("voices/boy_guide.ogg");
    auto& fade = frame.add<presentation::GuideFade>();
    fade.frame = frame.get<ui::Image>();
    fade.picture = &raw;
    // The fade is timed only when the game will hide the frame; with 0 or less, fit() is not
    // called.
    if (hidden_after > 0) fade.fit(hidden_after, presentation::VideoManager::kPrepareWait);
    frame.set_active(false);
    return {&manager, &frame};
}

presentation::SpokenHint& add_spoken_hint(engine::Scene& scene, const std::string& game) {
    auto& object = scene.create("SpokenHint");
    auto& hint = object.add<presentation::SpokenHint>();
    // Both voices are loaded from names built on the game's name: "x" needs girl_hint_x.ogg and
    // boy_hint_x.ogg.
    hint.girl = &object.add<engine::Sound>("voices/girl_hint_" + game + ".ogg");
    hint.boy = &object.add<engine::Sound>("voices/boy_hint_" + game + ".ogg");
    return hint;
}

EndScreen add_end_screen(engine::Scene& scene, engine::GameObject& canvas, std::string title,
                         std::string subtitle) {
    const auto& t = ui::theme();
    EndScreen end;
    auto& panel = ui::panel(scene, canvas, "BitisEkrani", ui::stretch(), t.shade).object();
    // Must come before the card: later siblings are drawn over earlier ones. It also fills
    // end.balloons, and as children of the panel the balloons show only while the panel does.
    add_balloons(scene, panel, end);
    auto& card = ui::panel(scene, panel, "Card", ui::anchor_center({0, 40}, {1000, 560}), t.panel, t.radius);
    card.drop_shadow = true;
    auto& heading = ui::text(scene, card.object(), "Title", ui::anchor_top({0, -60}, {900, 140}),
                             std::move(title), t.title_size * 1.4f, t.purple);
    heading.bold = true;
    ui::text(scene, card.object(), "Subtitle", ui::anchor_center({0, -10}, {900, 100}), std::move(subtitle),
             t.title_size * 0.8f, t.text);
    ui::text(scene, card.object(), "Stars", ui::anchor_bottom({0, 70}, {900, 140}), "★ ★ ★",
             t.title_size * 1.5f, t.yellow);
    panel.set_active(false);
    end.panel = &panel;
    // Kept off the panel, so the applause does not depend on the panel being active.
    end.applause = &scene.create("endClaps").add<engine::Sound>("sounds/applause.ogg");
    return end;
}

presentation::Window_Confetti& add_confetti(engine::Scene& scene, engine::GameObject& canvas) {
    auto& layer = ui::element(scene, canvas, "Window_Confetti", ui::stretch());
    auto& confetti = layer.add<presentation::Window_Confetti>();
    // The confetti component keeps this template's address, so it has to be static to outlive the
    // call. One template then serves every scene, which is why the scene comes in as a parameter:
    // a captured one would dangle once that scene was gone.
    static const engine::ObjectTemplate piece{"Confetti", [](engine::Scene& s) -> engine::GameObject& {
                                                  auto& object = s.create("Confetti");
                                                  auto& rect = object.add<ui::RectTransform>();
                                                  rect.size_delta = {8, 14};
                                                  object.add<ui::Image>().raycast_target = false;
                                                  return object;
                                              }};
    confetti.pfConfetti = &piece;
    const auto& t = ui::theme();
    confetti.colorArray = {t.red, t.yellow, t.blue, t.green, t.pink, t.purple, t.orange};
    return confetti;
}

}  // namespace scenes::kit
