#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "records/RecordSchema.h"

namespace ui {
class RectTransform;
class Text;
}  // namespace ui

namespace reports {

/// A small bar chart of one session record: for each of the four games a green bar of
/// right actions and a red bar of wrong ones, with the numbers beside them, so that a
/// supervisor sees at a glance how the child did. Filled from the store each time it is
/// shown (its row is shown once the data screen has filled it).
class RecordChart : public engine::Component {
public:
    /// The games in chart order: Cards, Shapes, Throwing, Emotions.
    static constexpr int kGames = 4;
    /// A game's keys of right and wrong actions and the right actions that complete it: a
    /// full green bar.
    struct GameKeys {
        const records::RecordKey* right;
        const records::RecordKey* wrong;
        int goal;
    };
    static constexpr std::array<GameKeys, kGames> kKeys{
        {{&records::keys::cards_true, &records::keys::cards_wrong, 13},
         {&records::keys::shapes_true, &records::keys::shapes_wrong, 10},
         {&records::keys::true_360, &records::keys::wrong_360, 15},
         {&records::keys::emotions_true, &records::keys::emotions_wrong, 10}}};

    struct Bar {
        ui::RectTransform* bar = nullptr;  ///< anchored at its left end; its width shows the count
        ui::Text* number = nullptr;
    };
    int session = 0;         ///< the record shown
    float full_width = 200;  ///< layout units of a bar at its game's scale
    std::array<Bar, kGames> right{};
    std::array<Bar, kGames> wrong{};

    /// Reads the record's counts and sets bars and numbers.
    void fill();
    /// Width of a bar for `count` on a scale of `scale` (0 for counts below 1).
    static float bar_width(int count, int scale, float full_width);

protected:
    void on_enable() override { fill(); }
};

}  // namespace reports
