/*
 * Pins down the lifetime rules of RecentValues by passing every time in by hand, so nothing here
 * sleeps or depends on the real clock. The first test asks when a value can still be read, the
 * second when an expired entry gives up its storage.
 */
#include "OrvaneApp/base/RecentValues.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Clock = std::chrono::system_clock;
using Seconds = std::chrono::duration<double>;

Clock::time_point at(double seconds) {
  return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(Seconds(1'700'000'000 + seconds));
}

TEST(RecentValues, AValueLivesStrictlyLessThanItsLifetimeAndRenewsOnInsert) {
  RecentValues<std::string> memory(Seconds(10));
  memory.insert("a", "key", at(0));
  EXPECT_EQ(memory.value("key", at(9.999)), "a");
  EXPECT_EQ(memory.value("key", at(10)), std::nullopt);
  EXPECT_EQ(memory.value("key", at(-5)), "a");  // the clock moved back
  EXPECT_EQ(memory.value("other", at(1)), std::nullopt);

  // Inserting under the same key restarts the lifetime: 8 + 10 = 18, so 17.9 still answers
  // although the first insertion ran out at 10.
  memory.insert("b", "key", at(8));
  EXPECT_EQ(memory.value("key", at(17.9)), "b");
  EXPECT_EQ(memory.value("key", at(18)), std::nullopt);
}

TEST(RecentValues, OnlyInsertionPrunesExpiredEntries) {
  RecentValues<int> memory(Seconds(10));
  memory.insert(1, "old", at(0));
  memory.insert(2, "fresh", at(5));
  EXPECT_EQ(memory.value("old", at(12)), std::nullopt);
  EXPECT_EQ(memory.storedCount(), 2u);  // read, not pruned
  // At 12, "old" has age 12 and goes while "fresh" has age 7 and stays, so the count is again 2.
  memory.insert(3, "new", at(12));
  EXPECT_EQ(memory.storedCount(), 2u);
  EXPECT_EQ(memory.value("fresh", at(12)), 2);
  memory.removeAll();
  memory.removeAll();
  EXPECT_EQ(memory.storedCount(), 0u);
  EXPECT_EQ(memory.value("new", at(12)), std::nullopt);
}

}  // namespace
}  // namespace orvane
