/*
 * Plays the fact cards through one whole pass and the star board through all its items. Every
 * answer to a fact card reloads the scene, and the list of cards still to come survives because it
 * is static; the test therefore empties it before and after. The star tests load "Cards Stars",
 * call the board's operations and check that an item's star appears with its third event. They
 * also check that each item has a picture of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "games/cards/CallStar.h"
#include "games/cards/cardsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Assets.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using games::cards::CallStar;
using games::cards::cardsManager;
using testing_support::TestWorld;

namespace {

TEST(FactCards, ShowEveryCardOncePerReloadThenRefill) {
    TestWorld world;
    cardsManager::unansweredQuestions.clear();  // the list is class-wide: start from a fresh run
    world.add_scene("Facts", [](engine::Scene& scene) {
        auto& manager = scene.create("cardsManager").add<cardsManager>();
        manager.questions = {{"Kediler miyavlar.", true}, {"Balıklar uçar.", false}, {"Kar beyazdır.", true}};
        manager.timeBetweenQuestions = 0.5f;
        manager.factText = &ui::text(scene, ui::default_canvas(scene), "factText", ui::stretch(), "");
    });
    world.load("Facts");
    world.step();
    std::set<std::string> shown;
    for (int answer = 0; answer < 3; ++answer) {
        // Fetched again in every round, since the reload has replaced the manager and a reference
        // from the round before would dangle.
        auto& manager = world.get<cardsManager>("cardsManager");
        // The card on display is still in the list, so the sizes seen are 3, 2 and 1. It is gone
        // by the time the next scene shows its card.
        EXPECT_EQ(cardsManager::unansweredQuestions.size(), 3u - static_cast<std::size_t>(answer));
        EXPECT_TRUE(shown.insert(manager.factText->text).second) << "a card came twice in one pass";
        // Renamed, so that only the scene that was there before carries this name.
        manager.object().set_name("answered");
        answer % 2 ? manager.UserSelectFalse() : manager.UserSelectTrue();  // both answers behave alike
        // The pause is set to 0.5 s. At 0.45 s the renamed manager must still exist, and at 0.55 s
        // it must be gone.
        world.run_for(0.45);
        EXPECT_NE(world.engine().find("answered"), nullptr) << "reloaded before the pause";
        world.run_for(0.1);
        EXPECT_EQ(world.engine().find("answered"), nullptr) << "the answer did not reload the scene";
    }
    EXPECT_EQ(shown.size(), 3u);
    // The fourth start finds the pass used up and refills it.
    EXPECT_EQ(cardsManager::unansweredQuestions.size(), 3u);
    // After the refill the card shown must be one of the three already seen, whichever it is.
    EXPECT_EQ(shown.count(world.get<cardsManager>("cardsManager").factText->text), 1u);
    // Leaves nothing behind in the static list for other tests in the same process.
    cardsManager::unansweredQuestions.clear();
}

TEST(StarBoard, ShowsAnItemsStarOnItsThirdEventOnly) {
    TestWorld world;
    world.load("Cards Stars");
    world.step();
    auto& board = world.get<CallStar>("CallStar");
    ASSERT_EQ(board.Star.size(), 35u);
    for (const engine::GameObject* star : board.Star) EXPECT_FALSE(star->active_self());

    // Two events each for items 28 and 5 stay below three, whereas a counter shared by both would
    // already stand at 4. Item n has its star at index n - 1.
    board.Q28lus();
    board.Q28lus();
    board.Q5Plus();
    board.Q5Plus();
    EXPECT_FALSE(board.Star[27]->active_self());
    EXPECT_FALSE(board.Star[4]->active_self());
    board.Q28lus();
    EXPECT_EQ(board.y28, 3);
    EXPECT_TRUE(board.Star[27]->active_self());
    EXPECT_FALSE(board.Star[4]->active_self()) << "another item's events counted toward item 5";
    // A fourth event must leave the star shown, so the board may not treat further events as a
    // toggle.
    board.Q28lus();
    EXPECT_TRUE(board.Star[27]->active_self());
    for (std::size_t i = 0; i < 35; ++i) EXPECT_EQ(board.Star[i]->active_self(), i == 27) << "star " << i + 1;
}

TEST(StarBoard, EveryItemHasItsOwnOperationAndStar) {
    TestWorld world;
    world.load("Cards Stars");
    world.step();
    auto& board = world.get<CallStar>("CallStar");
    for (int item = 1; item <= 35; ++item) {
        // Item 28 is the one whose operation does not follow the naming pattern, so its name is
        // given in full.
        const std::string name = item == 28 ? "Q28lus" : "Q" + std::to_string(item) + "Plus";
        for (int event = 0; event < 3; ++event) ASSERT_TRUE(board.call(name)) << name;
        EXPECT_TRUE(board.Star[static_cast<std::size_t>(item - 1)]->active_self()) << name;
    }
    // Three events for each of these three items make 9. A larger sum would mean that events of
    // other items were counted here as well.
    EXPECT_EQ(board.y1 + board.y12 + board.y35, 9);
}

TEST(StarBoard, ShowsThirtyFiveDifferentPictures) {
    TestWorld world;
    world.load("Cards Stars");
    world.step();
    std::set<std::string> pictures;
    for (int item = 1; item <= 35; ++item) {
        const std::string name = item == 28 ? "Q28lus" : "Q" + std::to_string(item) + "Plus";
        const auto& picture = world.get<ui::Image>(name);
        EXPECT_TRUE(std::filesystem::exists(engine::asset_path(picture.sprite))) << picture.sprite;
        // insert() reports false for a sprite that is already in the set, which exposes two items
        // sharing one picture.
        EXPECT_TRUE(pictures.insert(picture.sprite).second) << name << " repeats " << picture.sprite;
    }
}

}  // namespace
