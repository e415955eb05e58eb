/*
 * Counts events for 35 items and shows an item's star when its count reaches three. Each operation
 * pairs its own counter field with the item's number and passes both to count, which holds the
 * whole rule. The counters start at 0 with the component and are not stored here, so a new
 * component starts with nothing counted.
 */
#include "games/cards/CallStar.h"

#include <string>

#include "platform/engine/Engine.h"

namespace games::cards {

const engine::Operations& CallStar::operations() const {
    // Item 28 is registered as Q28lus, the method's own spelling, so a caller by name must spell
    // it the same way.
    static const auto table = engine::Operations::of<CallStar>(
        "CallStar",
        {{"Q1Plus", &CallStar::Q1Plus},   {"Q2Plus", &CallStar::Q2Plus},   {"Q3Plus", &CallStar::Q3Plus},
         {"Q4Plus", &CallStar::Q4Plus},   {"Q5Plus", &CallStar::Q5Plus},   {"Q6Plus", &CallStar::Q6Plus},
         {"Q7Plus", &CallStar::Q7Plus},   {"Q8Plus", &CallStar::Q8Plus},   {"Q9Plus", &CallStar::Q9Plus},
         {"Q10Plus", &CallStar::Q10Plus}, {"Q11Plus", &CallStar::Q11Plus}, {"Q12Plus", &CallStar::Q12Plus},
         {"Q13Plus", &CallStar::Q13Plus}, {"Q14Plus", &CallStar::Q14Plus}, {"Q15Plus", &CallStar::Q15Plus},
         {"Q16Plus", &CallStar::Q16Plus}, {"Q17Plus", &CallStar::Q17Plus}, {"Q18Plus", &CallStar::Q18Plus},
         {"Q19Plus", &CallStar::Q19Plus}, {"Q20Plus", &CallStar::Q20Plus}, {"Q21Plus", &CallStar::Q21Plus},
         {"Q22Plus", &CallStar::Q22Plus}, {"Q23Plus", &CallStar::Q23Plus}, {"Q24Plus", &CallStar::Q24Plus},
         {"Q25Plus", &CallStar::Q25Plus}, {"Q26Plus", &CallStar::Q26Plus}, {"Q27Plus", &CallStar::Q27Plus},
         {"Q28lus", &CallStar::Q28lus},   {"Q29Plus", &CallStar::Q29Plus}, {"Q30Plus", &CallStar::Q30Plus},
         {"Q31Plus", &CallStar::Q31Plus}, {"Q32Plus", &CallStar::Q32Plus}, {"Q33Plus", &CallStar::Q33Plus},
         {"Q34Plus", &CallStar::Q34Plus}, {"Q35Plus", &CallStar::Q35Plus}});
    return table;
}

// The counter is taken by reference, so the increment lands in the item's own field. Field and
// number must belong together: count(y5, 5) raises y5 and shows Star[4].
void CallStar::count(std::int32_t& counter, int item) {
    // Equality, not "at least": events one and two return, the third goes on, and the fourth makes
    // 4 and returns again. So the star is set active, or its absence reported, once per item.
    if (++counter != kEventsForStar) return;
    // Items count from 1, the vector from 0. An item of 0 would become the largest size_t value
    // and fail the range test below.
    const auto index = static_cast<std::size_t>(item - 1);
    // With 30 stars wired, item 31 gives index 30, which is out of range and is reported; a null
    // entry within the range is reported the same way.
    if (index < Star.size() && Star[index])
        Star[index]->set_active(true);
    else
        engine::current().report_programming_error("CallStar: no star is wired for item " +
                                                   std::to_string(item));
}

void CallStar::Q1Plus() {
    count(y1, 1);
}
void CallStar::Q2Plus() {
    count(y2, 2);
}
void CallStar::Q3Plus() {
    count(y3, 3);
}
void CallStar::Q4Plus() {
    count(y4, 4);
}
void CallStar::Q5Plus() {
    count(y5, 5);
}
void CallStar::Q6Plus() {
    count(y6, 6);
}
void CallStar::Q7Plus() {
    count(y7, 7);
}
void CallStar::Q8Plus() {
    count(y8, 8);
}
void CallStar::Q9Plus() {
    count(y9, 9);
}
void CallStar::Q10Plus() {
    count(y10, 10);
}
void CallStar::Q11Plus() {
    count(y11, 11);
}
void CallStar::Q12Plus() {
    count(y12, 12);
}
void CallStar::Q13Plus() {
    count(y13, 13);
}
void CallStar::Q14Plus() {
    count(y14, 14);
}
void CallStar::Q15Plus() {
    count(y15, 15);
}
void CallStar::Q16Plus() {
    count(y16, 16);
}
void CallStar::Q17Plus() {
    count(y17, 17);
}
void CallStar::Q18Plus() {
    count(y18, 18);
}
void CallStar::Q19Plus() {
    count(y19, 19);
}
void CallStar::Q20Plus() {
    count(y20, 20);
}
void CallStar::Q21Plus() {
    count(y21, 21);
}
void CallStar::Q22Plus() {
    count(y22, 22);
}
void CallStar::Q23Plus() {
    count(y23, 23);
}
void CallStar::Q24Plus() {
    count(y24, 24);
}
void CallStar::Q25Plus() {
    count(y25, 25);
}
void CallStar::Q26Plus() {
    count(y26, 26);
}
void CallStar::Q27Plus() {
    count(y27, 27);
}
void CallStar::Q28lus() {
    count(y28, 28);
}
void CallStar::Q29Plus() {
    count(y29, 29);
}
void CallStar::Q30Plus() {
    count(y30, 30);
}
void CallStar::Q31Plus() {
    count(y31, 31);
}
void CallStar::Q32Plus() {
    count(y32, 32);
}
void CallStar::Q33Plus() {
    count(y33, 33);
}
void CallStar::Q34Plus() {
    count(y34, 34);
}
void CallStar::Q35Plus() {
    count(y35, 35);
}

}  // namespace games::cards
