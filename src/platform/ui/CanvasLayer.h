#pragma once

#include "platform/render/DrawLayer.h"

namespace ui {

/// Draws every shown canvas over the 3D world, in sort order: each object's elements,
/// then its children.
class CanvasLayer : public render::DrawLayer {
public:
    void build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) override;

private:
    double time_ = 0;
};

}  // namespace ui
