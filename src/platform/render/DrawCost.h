#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Occlusion.h"

namespace render {

/// What drawing costs a renderer, in nanoseconds of CPU per pixel, as measured on SDL's
/// software renderer and on its OpenGL renderer over Mesa's llvmpipe (the two a school
/// laptop without a GPU falls back to). Decides whether copying the layer texture pays:
/// in software the copy is a memcpy, cheaper than any blended command; on llvmpipe a
/// textured pixel costs about three plain ones, so a full-screen copy costs more than a
/// sky and a few panels drawn directly.
struct DrawCosts {
    double opaque_fill = 0;   ///< a plain colour written without blending
    double blended_fill = 0;  ///< a translucent plain colour
    double texture = 0;       ///< a tinted texture blended (texts, pictures, rounded corners)
    double layer_copy = 0;    ///< the layer texture copied without blending
    double per_command = 0;   ///< nanoseconds a command costs whatever its size

    static DrawCosts software();
    /// A renderer drawing through a GPU driver, which may be a software one such as llvmpipe.
    static DrawCosts gpu_driver();
};

/// The estimated cost of drawing one command (nanoseconds), counting only its pixels
/// inside the screen.
double command_cost(const DrawCommand& command, const CommandArea& area, const DrawList& list,
                    const PixelBox& screen, const DrawCosts& costs);

/// The pixels two boxes share.
PixelBox intersection(const PixelBox& a, const PixelBox& b);
/// A box's area in pixels (0 when empty).
double area_of(const PixelBox& box);

}  // namespace render
