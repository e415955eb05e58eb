#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Occlusion.h"

namespace render {

/// Decides which of a frame's commands can come from a picture of the previous frames.
///
/// A command is *static* when it is the same as in the last frame drawn (same place,
/// colour, text, picture version, vertices...) and lies under no command that changed:
/// the static commands, in order, are drawn once into a texture and copied each frame,
/// and only the *dynamic* ones are rasterized on top. Because every command is compared
/// with the last frame in full, a changed label, colour or state is never served from an
/// old picture: it becomes dynamic in the frame it changes, and the texture is redrawn
/// whenever the set of static commands differs from the one it holds.
/// Knows nothing of SDL; the renderer owns the texture.
class LayerCache {
public:
    /// Sorts this frame's commands (those marked hidden are neither); costs are what each
    /// command would cost to draw directly.
    void plan(const DrawList& list, const std::vector<CommandArea>& areas, const std::vector<bool>& hidden,
              const std::vector<double>& costs, Rgba8 background);

    /// Commands to draw into the texture (when redraw_needed()) and to copy from it.
    const std::vector<std::size_t>& static_commands() const { return static_; }
    /// Commands to draw over the copied texture, in order.
    const std::vector<std::size_t>& dynamic_commands() const { return dynamic_; }
    /// Whether the texture does not hold this frame's static commands.
    bool redraw_needed() const { return !valid_ || cached_ != static_ || cached_background_ != background_; }
    /// Whether the static commands are the same as in the last frame drawn. The texture is
    /// redrawn only for a set that lasted two frames: while things change every frame
    /// (a card turning, a panel sliding in) redrawing it each frame would cost a copy more.
    bool stable() const { return stable_; }
    /// Whether the texture is worth using this frame: drawing the static commands directly
    /// must cost more than copying the texture (copy_cost, in the costs' unit). In software
    /// the copy is a memcpy and nearly always pays; on a GPU driver rasterizing on the CPU
    /// a textured screenful costs more than a sky and a few panels drawn directly, so only a
    /// menu dimmed under a modal card comes from the texture there.
    bool worth_using(double copy_cost) const { return static_cost_ > copy_cost; }
    /// What the static commands would cost drawn directly this frame.
    double static_cost() const { return static_cost_; }
    /// The static commands' area this frame, in pixels (overlaps counted again).
    long static_pixels() const { return static_pixels_; }

    /// The texture now holds this frame's static commands.
    void redrawn();
    /// The texture is gone or holds something else (resized, lost, not used).
    void forget() { valid_ = false; }
    /// How many times the texture was redrawn (for tests and benchmarks).
    std::uint64_t redraws() const { return redraws_; }

private:
    // A command as it was drawn, with its strings owned (the list's views die with the frame).
    struct Print {
        DrawCommand command;
        std::string text, file;
        std::uint64_t pixels_version = 0;
    };

    static Print print_of(const DrawCommand& command);
    bool unchanged(std::size_t index, const DrawList& list) const;
    bool same_vertices(const DrawCommand& before, const DrawList& list, const DrawCommand& now) const;

    std::vector<Print> last_;
    long static_pixels_ = 0;  // the static commands' area, overlaps counted again
    double static_cost_ = 0;
    std::vector<Vertex> last_vertices_;
    std::vector<std::size_t> static_, dynamic_, cached_, previous_static_;
    bool stable_ = false;
    std::uint32_t background_ = 0, cached_background_ = 0;
    bool valid_ = false;
    std::uint64_t redraws_ = 0;
};

}  // namespace render
