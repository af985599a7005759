#include "engine/renderer/renderer_warm_up.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "engine/base/allocator.h"
#include "engine/renderer/metal_test_util.h"
#include "platform/metal/device.h"

namespace plinket::renderer {
namespace {

// The thread warms a first frame's pipelines up, for each blending, and
// ends without a word; where there is no device, or a surface has the
// first one already, it ends at once, as quietly.
TEST(RendererWarmUp, WarmsAFirstFramesPipelinesUpSilently) {
  orvane::metal::device_test_environment();
  LogCapture log;
  for (BlendingMode blending : {BlendingMode::native, BlendingMode::linear_corrected}) {
    pthread_t thread;
    auto* warmup = c_allocator().create<MetalWarmup>(MetalWarmup{.blending = blending});
    ASSERT_EQ(pthread_create(&thread, nullptr, metal_warmup_thread_main, warmup), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].message;
}

// The pipelines link and draw a frame in each blending's target format.
TEST(RendererWarmUp, AFirstFramesPipelinesLinkAndDrawForEachBlending) {
  orvane::metal::device_test_environment();
  std::string failure;
  orvane::metal::Device* device = orvane::metal::device_create(&failure);
  if (device == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  {
    orvane::metal::DrawingScope scope(device);
    ASSERT_TRUE(scope.current());
    for (BlendingMode blending : {BlendingMode::native, BlendingMode::linear, BlendingMode::linear_corrected}) {
      EXPECT_TRUE(metal_warmup_pipelines(gpu_device_init(device), MetalWarmup{.blending = blending}));
      EXPECT_EQ(orvane::metal::device_take_error(device), 0u);
    }
  }
  orvane::metal::device_release(device);
}

}  // namespace
}  // namespace plinket::renderer
