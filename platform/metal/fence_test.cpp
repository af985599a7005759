#include "platform/metal/fence.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"
#include "platform/metal/texture.h"

namespace orvane::metal {
namespace {

using FenceTest = DeviceTest;

// A renderer waits for its frame with the context given up, while another
// thread draws with it: the wait needs neither the context nor its lock.
TEST_F(FenceTest, AThreadWithNoContextWaitsForWorkAnotherThreadIsDrawingWith) {
  auto target = texture_create(TextureFormat::bgra8, 4, 3);
  ASSERT_TRUE(target);
  auto pass = render_pass_begin(*target, ClearColor{1, 0, 0, 1});
  ASSERT_TRUE(pass);
  render_pass_end(*pass);
  Fence fence = fence_insert();
  ASSERT_TRUE(fence_waits_anywhere(fence));

  // This thread keeps drawing throughout.
  FenceStatus waited = FenceStatus::failed;
  bool had_context = true;
  std::thread waiter([&] {
    had_context = device_current_context().context != nullptr;
    waited = fence_wait(fence, 5'000'000'000);
    fence_release(fence);
  });
  waiter.join();
  EXPECT_FALSE(had_context);
  EXPECT_EQ(waited, FenceStatus::completed);
  EXPECT_EQ(fence.sync, nullptr);

  std::vector<uint8_t> pixels(4 * 3 * 4);
  ASSERT_TRUE(texture_read(*target, pixels));
  EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)),
            (std::vector<uint8_t>{0, 0, 255, 255}));
  texture_release(*target);
}

}  // namespace
}  // namespace orvane::metal
