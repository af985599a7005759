#include "engine/renderer/renderer_warm_up.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

// The thread builds both formats' pipelines on a device of its own and
// ends without a word; where there is no device it ends at once, as quietly.
TEST(RendererWarmUp, BuildsAndDropsThePipelinesSilently) {
  orvane::metal::device_test_environment();
  LogCapture log;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, metal_warmup_thread_main, nullptr), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].message;
}

}  // namespace
}  // namespace plinket::renderer
