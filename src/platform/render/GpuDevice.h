#pragma once

#include <filesystem>

namespace render {

/// Whether the machine shows a device a GPU driver could draw through: a DRM node
/// (dri/card*, dri/renderD*) or an NVIDIA device (nvidia0, nvidiactl...) under `devices`.
/// Without one, Linux's OpenGL can only be Mesa's software rasterizer, and creating it
/// just to find that out costs tens of milliseconds at start (libLLVM loads).
bool has_gpu_device(const std::filesystem::path& devices = "/dev");

}  // namespace render
