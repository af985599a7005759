// The warm-up threads end before a freed app returns: a process that exits
// next must not unload what one is still loading.
#include "engine/runtime/app_warmup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace plinket::runtime {
namespace {

std::atomic<int> finished{0};

void* slowWarmup(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  finished.fetch_add(1);
  return nullptr;
}

TEST(AppWarmup, TheWaitReturnsOnceEveryWarmupThreadHasEnded) {
  app_wait_for_background_threads();
  finished = 0;
  ASSERT_TRUE(app_spawn_background_thread(slowWarmup));
  ASSERT_TRUE(app_spawn_background_thread(slowWarmup));
  app_wait_for_background_threads();
  EXPECT_EQ(finished.load(), 2);
  // With none running it returns at once.
  app_wait_for_background_threads();
}

}  // namespace
}  // namespace plinket::runtime
