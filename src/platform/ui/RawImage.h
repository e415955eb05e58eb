#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Element.h"

namespace engine {
class PixelSource;
}

namespace ui {

/// Shows a changing picture (a video's current frame) or a PNG, stretched over its
/// rectangle and tinted by the colour; nothing while it has neither.
class RawImage : public Element {
public:
    engine::Color color;
    std::string file;  ///< PNG under assets/, used when no pixel source is set

    /// The picture to show; it must outlive this element or be replaced first.
    void set_texture(const engine::PixelSource* source) { source_ = source; }
    const engine::PixelSource* texture() const { return source_; }

    void draw(DrawContext& context, const Placement& placement) override;

private:
    const engine::PixelSource* source_ = nullptr;
};

}  // namespace ui
