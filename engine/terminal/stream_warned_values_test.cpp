/*
 * Fills the process-wide claim set past its 16 slots, first from one thread, then from eight
 * racing threads, and last checks the log output of two decode streams. The set outlives each
 * round, so the threaded tests empty it at the start of every round, and a latch releases their
 * threads together so that the claims overlap.
 */
#include "engine/terminal/stream_warned_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/terminal/stream_decode_test_util.h"

namespace plinket::terminal {
namespace stream_warned_values_test {

class WarnedValuesTest : public testing::DecodeTest {};

TEST_F(WarnedValuesTest, SixteenDistinctValuesThenNoMore) {
  for (uint16_t value = 0; value < 16; ++value) {
    EXPECT_TRUE(stream_warned_values_claim(value * 1000));
    EXPECT_FALSE(stream_warned_values_claim(value * 1000));
  }
  // Both values are new, but the slots already hold 0, 1000 and so on up to 15000.
  EXPECT_FALSE(stream_warned_values_claim(65535));
  EXPECT_FALSE(stream_warned_values_claim(7));
}

// Threads that race on values share 16 slots: each value is won once, and
// no more than 16 values in all.
TEST_F(WarnedValuesTest, RacingThreadsClaimEachValueOnce) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    stream_warned_values_reset_for_tests();
    std::atomic<int> wins{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (uint16_t value = 0; value < 24; ++value) {
          // Thread 3 tries 3, 4, up to 23, then 0, 1, 2, so threads meet on values and slots in
          // different orders.
          uint16_t v = static_cast<uint16_t>((value + t) % 24);
          if (stream_warned_values_claim(v)) wins.fetch_add(1);
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wins.load(), 16);
  }
}

TEST_F(WarnedValuesTest, TwoStreamsOnTwoThreadsLogOneLine) {
  for (int round = 0; round < 20; ++round) {
    stream_warned_values_reset_for_tests();
    std::latch start(2);
    ::testing::internal::CaptureStderr();
    auto feed = [&] {
      testing::DecodeStream stream;
      start.arrive_and_wait();
      // Four sightings of one mode, two per thread, must give a single line.
      stream_next_slice(stream, "\x1b[?9999h\x1b[?9999h");
      stream_deinit(stream);
    };
    std::thread a(feed);
    std::thread b(feed);
    a.join();
    b.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "warning(stream): unimplemented mode: 9999\n");
  }
}

}  // namespace stream_warned_values_test
}  // namespace plinket::terminal
