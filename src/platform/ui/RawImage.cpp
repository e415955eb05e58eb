/*
 * Queues one image command for the element's rectangle, tinted and rotated about its pivot.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

namespace ui {

void RawImage::draw(DrawContext& context, const Placement& p) {
    render::DrawCommand command;
    command.rect = p.pixels;
    command.color = color;
    command.angle_deg = p.angle_deg;
    command.pivot_px = p.pivot_px;
    // The pixel source wins over the file, so setting the texture back to null brings the PNG
    // back.
    if (source_) {
        command.source = render::ImageSource::Pixels;
        command.pixels = source_;
    } else if (!file.empty()) {
        command.source = render::ImageSource::File;
        command.file = file;
    } else {
        return;
    }
    context.list.image(command);
}

}  // namespace ui
