#include <string>
#include <vector>

#include "app/autoplay/Players.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

namespace app::autoplay {

namespace {

constexpr double kLongestWaitForAFace = 12;  // the guide video and a transition come first
constexpr double kLongestGame = 240;
constexpr int kWrongInTen = 2;  // a child mostly knows the answer

/// The shown faces of the current panel: the right one and the wrong ones.
struct Faces {
    engine::GameObject* right = nullptr;
    std::vector<engine::GameObject*> wrong;
};

Faces shown_faces(PlayContext& context) {
    Faces faces;
    for (engine::GameObject* object : context.engine.active_scene().objects()) {
        if (!object->alive() || !object->active_in_hierarchy()) continue;
        if (object->name() == "TrueClicked")
            faces.right = object;
        else if (object->name() == "onClickWrong")
            faces.wrong.push_back(object);
    }
    return faces;
}

bool touch(PlayContext& context, const engine::GameObject& face) {
    const auto point = context.runner.screen_point(face);
    if (!point) return false;
    context.runner.tap(*point);
    return true;
}

// A quit (a stop signal, an exit button) ends the play too: after it no frame runs, so
// nothing the player waits for would ever come.
bool left_the_game(PlayContext& context) {
    return context.engine.quit_requested() || context.scene() != "Emotions";
}

}  // namespace

bool play_emotions(PlayContext& context) {
    if (!context.guide_chosen("Emotions")) return false;
    const double give_up_at = context.engine.time() + kLongestGame;
    while (!left_the_game(context)) {
        if (context.engine.time() > give_up_at) {
            context.log.line("autoplay: Emotions did not end in " + std::to_string(int(kLongestGame)) + " s");
            return false;
        }
        Faces faces;
        const bool face_shown = context.wait_until(
            [&] {
                faces = shown_faces(context);
                return faces.right != nullptr || left_the_game(context);
            },
            kLongestWaitForAFace);
        if (left_the_game(context)) break;
        if (!face_shown) {
            // After the tenth answer the last panel stays until the end screen: wait for the load.
            if (context.wait_until([&] { return left_the_game(context); }, 8)) break;
            context.log.line("autoplay: Emotions shows no face to touch");
            return false;
        }
        // A moment to listen and look, as a child would.
        context.step("wait " + std::to_string(context.random.range(0.6f, 1.6f)));
        const bool guess_wrong = !faces.wrong.empty() && context.random.range(0, 10) < kWrongInTen;
        engine::GameObject* choice =
            guess_wrong
                ? faces.wrong[static_cast<std::size_t>(context.random.range(0, int(faces.wrong.size())))]
                : faces.right;
        if (!touch(context, *choice)) {
            context.log.line("autoplay: cannot find where the face \"" + choice->name() + "\" is on screen");
            return false;
        }
        if (!guess_wrong) {
            // The panel goes at once; wait for it (or the end screen) before looking again.
            context.wait_until([&] { return !choice->active_in_hierarchy() || left_the_game(context); }, 0.3);
            context.wait_until([&] { return shown_faces(context).right != choice || left_the_game(context); },
                               8);
        }
    }
    if (!context.left_for_router("RouterEmotions")) {
        context.log.line("autoplay: Emotions led to \"" + context.scene() + "\" instead of RouterEmotions");
        return false;
    }
    context.log.line("autoplay: Emotions is over; RouterEmotions is shown");
    return true;
}

}  // namespace app::autoplay
