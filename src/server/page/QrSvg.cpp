/*
 * Draws text as one SVG string: libqrencode builds the module grid, and a single path fills its
 * dark modules over a white square.
 */
#include "server/page/QrSvg.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace server::page {

std::string qr_svg(const std::string& text) {
    // Version 0 lets libqrencode choose the smallest symbol that fits.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M),
                                                    QRcode_free);
    if (!code) throw std::runtime_error("the QR code cannot be made");
    constexpr int kQuiet = 4, kModule = 6;  // a scanner needs four modules of white around it
    const int width = code->width;
    // A 21-module symbol gives (21 + 8) * 6 = 174 pixels, over a viewBox of 29 units.
    const int size = (width + 2 * kQuiet) * kModule;
    std::string path;
    // The lowest bit of each byte is the module's colour, so the other bits are masked off.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1)
                path += "M" + std::to_string(x + kQuiet) + " " + std::to_string(y + kQuiet) + "h1v1h-1z";
    return "<svg id=\"enrol-qr\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
           "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 " + std::to_string(width + 2 * kQuiet) +
           " " + std::to_string(width + 2 * kQuiet) +
           "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" "
           "height=\"100%\" fill=\"#fff\"/><path fill=\"#000\" d=\"" +
           path + "\"/></svg>";
}

}  // namespace server::page
