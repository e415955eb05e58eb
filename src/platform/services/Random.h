#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The one seedable random source of the game; tests fix the seed.
class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : generator_(seed) {}
    void seed(std::uint64_t seed) { generator_.seed(seed); }

    /// Uniform integer in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    /// Uniform real in [min, max].
    float range(float min, float max);

private:
    std::mt19937_64 generator_;
};

}  // namespace engine
