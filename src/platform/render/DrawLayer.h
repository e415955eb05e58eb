#pragma once

#include "platform/engine/Math.h"

namespace engine {
class Engine;
}

namespace render {

class DrawList;

/// One layer of the frame's drawing (the 3D world, the UI canvases); layers are drawn
/// in the order they were added to the RenderSystem.
class DrawLayer {
public:
    virtual ~DrawLayer() = default;
    /// Appends this frame's drawing; `screen` is the drawing area in pixels.
    virtual void build(engine::Engine& engine, engine::Vec2 screen, DrawList& list) = 0;
};

}  // namespace render
