/*
 * Times frames drawn directly and through the layer texture, then keeps the way with the lower
 * median until the static commands change.
 */
#include "platform/render/LayerTrial.h"

#include <algorithm>

namespace render {

bool LayerTrial::use_layer(bool guess, bool same_static, bool has_static) {
    if (!same_static) {
        guess_ = guess;
        decided_ = false;
        samples_[0].clear();
        samples_[1].clear();
    }
    if (!has_static) return false;
    if (decided_) return decision_;
    const int guessed = guess_ ? 1 : 0;
    if (int(samples_[guessed].size()) < kFramesEachWay) return guess_;
    if (int(samples_[1 - guessed].size()) < kFramesEachWay) return !guess_;
    // Both sides hold three samples here and the median is the middle one: 9, 2 and 3 ms give 3,
    // so one slow frame cannot decide.
    decision_ = median(samples_[1]) < median(samples_[0]);
    decided_ = true;
    return decision_;
}

void LayerTrial::measured(double cost_ms, bool layered, bool redrawn) {
    if (redrawn || decided_) return;
    samples_[layered ? 1 : 0].push_back(cost_ms);
}

double LayerTrial::median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace render
