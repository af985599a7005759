#include "platform/metal/device.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"

namespace orvane::metal {
namespace {

TEST(Device, LimitsComeInMetalsSteps) {
  device_test_environment();
  std::string failure;
  Device* device = device_create(&failure);
  if (device == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  const uint32_t size = device_info(device).max_texture_size;
  EXPECT_TRUE(size == 8192 || size == 16384 || size == 32768) << size;
  EXPECT_FALSE(device_info(device).renderer.empty());
  device_release(device);
}

// The renderer makes a surface's device on the main thread and draws with it
// on its own thread, one thread at a time; each surface has its own context.
TEST(Device, DrawsOnAnotherThreadThenTheFirstAgain) {
  device_test_environment();
  std::string failure;
  Device* first = device_create(&failure);
  if (first == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  Device* second = device_create(&failure);
  ASSERT_NE(second, nullptr) << failure;

  auto clear_and_read = [](Device* device, ClearColor colour) {
    std::vector<uint8_t> pixels(4);
    DrawingScope scope(device);
    EXPECT_TRUE(scope.current());
    auto texture = texture_create(TextureFormat::bgra8, 1, 1);
    EXPECT_TRUE(texture);
    if (!texture) return pixels;
    auto pass = render_pass_begin(*texture, colour);
    if (pass) render_pass_end(*pass);
    EXPECT_TRUE(texture_read(*texture, pixels));
    texture_release(*texture);
    EXPECT_EQ(device_take_error(device), 0u);
    return pixels;
  };

  std::vector<uint8_t> on_renderer_thread;
  std::thread renderer([&] { on_renderer_thread = clear_and_read(first, {1, 0, 0, 1}); });
  renderer.join();
  EXPECT_EQ(on_renderer_thread, (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(clear_and_read(second, {0, 1, 0, 1}), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(clear_and_read(first, {0, 0, 1, 1}), (std::vector<uint8_t>{255, 0, 0, 255}));
  device_release(second);
  device_release(first);
}

}  // namespace
}  // namespace orvane::metal
