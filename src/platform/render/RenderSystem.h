#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"
#include "platform/render/DrawList.h"

namespace render {

class DrawLayer;
class Renderer;

/// The drawing stage of the frame: keeps the engine's screen size in step with the
/// renderer, builds the frame's DrawList from its layers and hands it to the renderer.
class RenderSystem : public engine::Subsystem {
public:
    /// renderer may be null: the lists are built but not drawn (tests, benchmarks).
    explicit RenderSystem(Renderer* renderer) : renderer_(renderer) {}

    /// Layers are drawn in the order added; they must outlive the system.
    void add_layer(DrawLayer* layer) { layers_.push_back(layer); }
    /// Saves the next drawn frame as a PNG.
    void request_screenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    bool screenshot_pending() const { return screenshot_.has_value(); }
    /// Whether the last requested picture was written, and if not, why.
    bool last_screenshot_saved() const { return screenshot_error_.empty(); }
    const std::string& last_screenshot_error() const { return screenshot_error_; }

    /// Colour behind everything when no camera paints the sky.
    engine::Color background{0.55f, 0.80f, 0.95f, 1};
    /// false: build the lists only, without the software rasterizer, except for a frame
    /// that is to be saved (headless runs, benchmarks).
    bool rasterize = true;

    const DrawList& last_list() const { return list_; }
    Renderer* renderer() const { return renderer_; }

    void poll_input(engine::Engine& engine) override;
    void draw(engine::Engine& engine) override;

private:
    Renderer* renderer_;
    std::vector<DrawLayer*> layers_;
    DrawList list_;
    std::optional<std::filesystem::path> screenshot_;
    std::string screenshot_error_;
};

}  // namespace render
