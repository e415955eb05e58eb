#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace games::cards {

/// A star board of 35 items: each item's operation counts one event, and the item's
/// star is shown on its third event (not before, and later events change nothing).
/// Item 28's operation is spelled Q28lus.
class CallStar : public engine::Component {
public:
    /// The stars of items 1 to 35 in order, hidden at the start.
    std::vector<engine::GameObject*> Star;

    std::int32_t y1 = 0;
    std::int32_t y12 = 0;
    std::int32_t y23 = 0;
    std::int32_t y2 = 0;
    std::int32_t y13 = 0;
    std::int32_t y24 = 0;
    std::int32_t y3 = 0;
    std::int32_t y14 = 0;
    std::int32_t y25 = 0;
    std::int32_t y4 = 0;
    std::int32_t y15 = 0;
    std::int32_t y26 = 0;
    std::int32_t y5 = 0;
    std::int32_t y16 = 0;
    std::int32_t y27 = 0;
    std::int32_t y6 = 0;
    std::int32_t y17 = 0;
    std::int32_t y28 = 0;
    std::int32_t y7 = 0;
    std::int32_t y18 = 0;
    std::int32_t y29 = 0;
    std::int32_t y8 = 0;
    std::int32_t y19 = 0;
    std::int32_t y30 = 0;
    std::int32_t y9 = 0;
    std::int32_t y20 = 0;
    std::int32_t y31 = 0;
    std::int32_t y10 = 0;
    std::int32_t y21 = 0;
    std::int32_t y32 = 0;
    std::int32_t y11 = 0;
    std::int32_t y22 = 0;
    std::int32_t y33 = 0;
    std::int32_t y34 = 0;
    std::int32_t y35 = 0;

    /// Events that show an item's star.
    static constexpr int kEventsForStar = 3;

    void Q1Plus();
    void Q2Plus();
    void Q3Plus();
    void Q4Plus();
    void Q5Plus();
    void Q6Plus();
    void Q7Plus();
    void Q8Plus();
    void Q9Plus();
    void Q10Plus();
    void Q11Plus();
    void Q12Plus();
    void Q13Plus();
    void Q14Plus();
    void Q15Plus();
    void Q16Plus();
    void Q17Plus();
    void Q18Plus();
    void Q19Plus();
    void Q20Plus();
    void Q21Plus();
    void Q22Plus();
    void Q23Plus();
    void Q24Plus();
    void Q25Plus();
    void Q26Plus();
    void Q27Plus();
    void Q28lus();
    void Q29Plus();
    void Q30Plus();
    void Q31Plus();
    void Q32Plus();
    void Q33Plus();
    void Q34Plus();
    void Q35Plus();

    const engine::Operations& operations() const override;

private:
    void count(std::int32_t& counter, int item);
};

}  // namespace games::cards
