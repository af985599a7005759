// The engine's device on GDK's own display in a virtual X server.
#include "platform/appkit/GpuDisplay.h"

#include <gtest/gtest.h>

#include "platform/appkit/Application.h"
#include "platform/metal/device.h"
#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"

namespace orvane::platform {
namespace {

TEST(GpuDisplay, DevicesAreMadeOnTheDisplayGdkDrawsWith) {
  metal::device_test_environment();
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  // Comes before the first device is made, since the display is settled once and the device then
  // has to report it as its own.
  ASSERT_TRUE(gpuUseDesktopDisplay());
  std::string failure;
  metal::Device* device = metal::device_create(&failure);
  if (device == nullptr) GTEST_SKIP() << "no OpenGL device on the desktop's display: " << failure;
  EXPECT_EQ(metal::device_info(device).display, "host x11");
  EXPECT_EQ(metal::device_info(device).passed_over, "");
  // GDK draws through EGL only with GDK_DEBUG=gl-egl on X11.
  EXPECT_EQ(metal::device_info(device).shares_host_context, gpuFrameContext() != nullptr);
  // The same call that succeeded above now has to refuse.
  EXPECT_FALSE(gpuUseDesktopDisplay()) << "the display is chosen once";
  {
    // The scope lives in its own block so that it ends before the device it draws with is
    // released.
    metal::DrawingScope scope(device);
    ASSERT_TRUE(scope.current());
    auto texture = metal::texture_create(metal::TextureFormat::bgra8, 1, 1);
    ASSERT_TRUE(texture);
    auto pass = metal::render_pass_begin(*texture, metal::ClearColor{0, 1, 0, 1});
    ASSERT_TRUE(pass);
    metal::render_pass_end(*pass);
    std::vector<uint8_t> pixel(4);
    EXPECT_TRUE(metal::texture_read(*texture, pixel));
    // One bgra8 pixel is four bytes, blue first: the clear colour's red 0, green 1, blue 0, alpha
    // 1 reads back as 0, 255, 0, 255.
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 255, 0, 255}));
    metal::texture_release(*texture);
  }
  metal::device_release(device);
}

}  // namespace
}  // namespace orvane::platform
