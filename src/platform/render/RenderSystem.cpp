/*
 * Rebuilds the draw list from the layers each frame, and renders it only when there is a renderer
 * and either rasterizing is on or a screenshot is pending.
 */
#include "platform/render/RenderSystem.h"

#include "platform/engine/Engine.h"
#include "platform/render/DrawLayer.h"
#include "platform/render/Renderer.h"

namespace render {

void RenderSystem::poll_input(engine::Engine& engine) {
    if (renderer_) engine.input().set_screen_size(renderer_->size());
}

void RenderSystem::draw(engine::Engine& engine) {
    const engine::Vec2 screen = renderer_ ? renderer_->size() : engine.input().screen_size();
    list_.clear();
    for (DrawLayer* layer : layers_) layer->build(engine, screen, list_);
    if (!renderer_ || (!rasterize && !screenshot_)) return;
    const bool saving = screenshot_.has_value();
    const std::string error = renderer_->render(list_, background, saving ? &*screenshot_ : nullptr);
    // Updated only by a frame that was to be saved, so later frames leave the last result
    // readable.
    if (saving) screenshot_error_ = error;
    screenshot_.reset();
}

}  // namespace render
