/*
 * Turns a strike on a coloured target into points, a burst, sounds and the next ball. The body's
 * tag picks the burst template and is compared with the target's own colour; the outcome goes to
 * throw360, which holds the score and the waiting flag that targets share. Bursts with a time
 * limit are queued here and removed later by a delayed call.
 */
#include "games/throwing/TargetHit.h"

#include "games/throwing/Spawn.h"
#include "games/throwing/throw360.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/OverWorldPoint.h"
#include "research/EventCodes.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::throwing {

void TargetHit::on_collision_enter(const engine::Collision& collision) {
    if (collision.contacts.empty() || !collision.other) return;
    if (!t360) {
        engine::current().report_programming_error("a target on \"" + object().name() + "\" has no t360");
        return;
    }
    const Rules own = rules();
    const std::string tag = collision.other->tag;
    contact = collision.contacts.front();
    rotation = {};
    position = contact.point - own.burst_offset;

    // Null for a tag that is no colour, such as "Object", or for an unwired template: nothing is
    // then logged or scored, yet the body is still removed below.
    const engine::ObjectTemplate* burst = burst_for(tag);
    // The ball that struck is the stimulus answered, the target struck the answer.
    if (burst)
        research::events().picked(research::event_code::target(own.right_tag),
                                  research::event_code::colour(tag));
    if (burst && tag == own.right_tag) {
        t360->count += kPointsPerHit;
        t360->SetCountText();
        t360->PositiveCount();
        show_burst(*burst, own);
        t360->SplashSound();
        // From 0 in steps of 10, the 14th right hit (140) is still praised; the 15th (150) is not,
        // as PositiveCount has just started the applause.
        if (t360->count <= kPraiseUpTo && nice) nice->play();
    } else if (burst) {
        show_burst(*burst, own);
        t360->WrongSplashSound();
        t360->NegativeCount();
        show_wrong_sign();
    }
    // Whatever its colour, the body goes, and the first target it strikes brings the next.
    engine::current().destroy(*collision.other);
    t360->shot = false;
    bring_next_throwable();
}

void TargetHit::show_wrong_sign() {
    if (!wrongSign) return;
    if (wrongPlace) {
        wrongPlace->point = contact.point;
        wrongPlace->follow();
    }
    wrongSign->call("Show");
}

const engine::ObjectTemplate* TargetHit::burst_for(std::string_view tag) const {
    if (tag == "Blue") return boomBlue;
    if (tag == "Red") return boomRed;
    if (tag == "Green") return boomGreen;
    return nullptr;
}

void TargetHit::show_burst(const engine::ObjectTemplate& burst, const Rules& own) {
    engine::GameObject& shown = engine::current().instantiate(burst, position, rotation);
    if (own.burst_seconds <= 0) return;
    bursts_to_remove_.push_back(&shown);
    invoke("RemoveBurst", own.burst_seconds);
}

// Each queued burst has its own call with the same delay, so calls come in queue order: with a 2 s
// limit, bursts shown at 0 s and 0.5 s go at 2 s and 2.5 s.
void TargetHit::RemoveBurst() {
    if (bursts_to_remove_.empty()) return;
    engine::GameObject* oldest = bursts_to_remove_.front();
    bursts_to_remove_.pop_front();
    if (oldest->alive()) engine::current().destroy(*oldest);
}

void TargetHit::bring_next_throwable() {
    if (t360->thereIS) return;
    spawn_from_first_three(objects, spawnLocation);
    t360->thereIS = true;
}

}  // namespace games::throwing
