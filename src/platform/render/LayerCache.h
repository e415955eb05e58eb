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
    /// Sorts this frame's commands (those marked hidden are neither).
    void plan(const DrawList& list, const std::vector<CommandArea>& areas, const std::vector<bool>& hidden,
              Rgba8 background);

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
    /// Whether the texture is worth using this frame: the static commands must cover more
    /// than worth_screens screenfuls, since copying the texture costs about one screenful
    /// of drawing on a GPU driver (a sky and a few cards are drawn directly there, a menu of
    /// panels over panels comes from the texture) and next to nothing in software.
    bool worth_using(long screen_pixels) const { return static_pixels_ >= worth_screens * screen_pixels; }
    double worth_screens = 2;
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
    std::vector<Vertex> last_vertices_;
    std::vector<std::size_t> static_, dynamic_, cached_, previous_static_;
    bool stable_ = false;
    std::uint32_t background_ = 0, cached_background_ = 0;
    bool valid_ = false;
    std::uint64_t redraws_ = 0;
};

}  // namespace render
