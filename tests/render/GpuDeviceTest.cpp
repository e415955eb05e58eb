// Which device folders show a GPU a driver could draw through: a machine without one
// gets SDL's software renderer without loading OpenGL first.
#include "platform/render/GpuDevice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct DeviceCase {
    const char* name;
    std::vector<std::string> entries;  // created under the device folder
    bool gpu;
};

class GpuDeviceCase : public testing::TestWithParam<DeviceCase> {};

TEST_P(GpuDeviceCase, IsSeenOnlyThroughADrmNodeOrAnNvidiaDevice) {
    engine::TempDir devices;
    for (const auto& entry : GetParam().entries) {
        const auto file = devices.path() / entry;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file).put('\0');
    }
    EXPECT_EQ(render::has_gpu_device(devices.path()), GetParam().gpu);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GpuDeviceCase,
    testing::Values(DeviceCase{"NothingAtAll", {}, false},
                    DeviceCase{"OnlyTerminalsAndDisks", {"tty0", "sda", "null", "fb0"}, false},
                    DeviceCase{"EmptyDriFolder", {"dri/by-path/readme"}, false},
                    DeviceCase{"RenderNode", {"dri/renderD128"}, true},
                    DeviceCase{"CardNodeOnly", {"dri/card0"}, true},
                    DeviceCase{"NvidiaDevice", {"nvidiactl", "nvidia0"}, true},
                    DeviceCase{"CardNameOutsideDri", {"card0", "renderD128"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
