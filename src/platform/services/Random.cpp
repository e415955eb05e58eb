#include "platform/services/Random.h"

#include <algorithm>

namespace engine {

// The mapping from the generator's numbers to a range is written out here instead of taken
// from std::uniform_*_distribution, whose results differ between standard libraries: the
// same seed must give the same game on every platform the game is built for.

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const std::uint64_t span = std::uint64_t(std::int64_t(max_exclusive) - std::int64_t(min));
    // Numbers in the last, incomplete block of `span` would favour the low values.
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % span;
    std::uint64_t drawn = generator_();
    while (drawn >= limit) drawn = generator_();
    return static_cast<int>(std::int64_t(min) + std::int64_t(drawn % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    const float unit = float(generator_() >> 40) * 0x1p-24f;  // 24 random bits: [0, 1)
    return std::min(max, min + (max - min) * unit);
}

}  // namespace engine
