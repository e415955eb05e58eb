#pragma once

#include <vector>

namespace render {

/// Decides on a GPU driver whether copying the layer texture pays, by measuring frames
/// both ways: the cost model's guess first, then the other way, then the cheaper for as
/// long as the unchanged commands stay the same. A driver rasterizing on the CPU costs a
/// frame more or less than the model says, by the screen's size and the machine's caches;
/// both ways draw the same picture, so only the CPU they take decides.
class LayerTrial {
public:
    static constexpr int kFramesEachWay = 3;

    /// Whether this frame should use the layer texture. `guess` is the cost model's answer;
    /// `same_static` whether the unchanged commands are those of the frame before (else a
    /// new trial starts); `has_static` whether there are any.
    bool use_layer(bool guess, bool same_static, bool has_static);
    /// What the frame just drawn cost (CPU milliseconds from drawing to presenting), whether
    /// it used the texture and whether it had to redraw it (such a frame says nothing of
    /// the steady cost, and is not counted).
    void measured(double cost_ms, bool layered, bool redrawn);
    /// Whether the trial has decided (for tests and benchmarks).
    bool decided() const { return decided_; }

private:
    static double median(std::vector<double> values);

    bool guess_ = false, decided_ = false, decision_ = false;
    std::vector<double> samples_[2];  // [0] drawn directly, [1] from the texture
};

}  // namespace render
