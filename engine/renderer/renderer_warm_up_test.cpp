#include "engine/renderer/renderer_warm_up.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "engine/base/allocator.h"
#include "engine/renderer/metal_test_util.h"
#include "platform/metal/device.h"

namespace plinket::renderer {
namespace {

// The thread links a first frame's pipelines, for either blending, and
// ends without a word; where there is no device, or a surface has the
// first one already, it ends at once, as quietly.
TEST(RendererWarmUp, LinksAFirstFramesPipelinesSilently) {
  orvane::metal::device_test_environment();
  LogCapture log;
  for (bool linear : {false, true}) {
    pthread_t thread;
    auto* warmup = c_allocator().create<MetalWarmup>(MetalWarmup{.linear_blending = linear});
    ASSERT_EQ(pthread_create(&thread, nullptr, metal_warmup_thread_main, warmup), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].message;
}

// On the device's context, whichever it is.
TEST(RendererWarmUp, ThePipelinesOfAFirstFrameLinkForEitherBlending) {
  orvane::metal::device_test_environment();
  std::string failure;
  orvane::metal::Device* device = orvane::metal::device_create(&failure);
  if (device == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  {
    orvane::metal::DrawingScope scope(device);
    ASSERT_TRUE(scope.current());
    EXPECT_TRUE(metal_warmup_pipelines(MetalWarmup{.linear_blending = false}));
    EXPECT_TRUE(metal_warmup_pipelines(MetalWarmup{.linear_blending = true}));
  }
  orvane::metal::device_release(device);
}

}  // namespace
}  // namespace plinket::renderer
