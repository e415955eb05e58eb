#pragma once

#include <string>

namespace server::page {

/// `text` as a QR code drawn in SVG (libqrencode, medium error correction); throws
/// std::runtime_error when it cannot be encoded.
std::string qr_svg(const std::string& text);

}  // namespace server::page
