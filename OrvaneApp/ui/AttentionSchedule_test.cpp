/*
 * Pins down slot reuse, the wrap of phases at the interval, and the lead and grid of pulse starts,
 * using the default interval 60, spacing 3 and lead 5.
 */
#include "OrvaneApp/ui/AttentionSchedule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// Only the addresses matter: each element serves as a distinct subject.
const int subjects[24] = {};
AttentionSchedule::Subject subject(int i) { return &subjects[i]; }

TEST(AttentionScheduleTest, SlotsAreStableAndReusedLowestFirst) {
  AttentionSchedule schedule;
  EXPECT_EQ(schedule.owners(), 0);
  EXPECT_EQ(schedule.offset(subject(0)), 0);
  EXPECT_EQ(schedule.offset(subject(1)), 3);
  EXPECT_EQ(schedule.offset(subject(1)), 3);
  EXPECT_EQ(schedule.owners(), 2);
  schedule.release(subject(0));
  // This subject never had a slot, so releasing it must change nothing.
  schedule.release(subject(5));
  EXPECT_EQ(schedule.owners(), 1);
  EXPECT_EQ(schedule.offset(subject(2)), 0);
  // Slots 0 and 1 are held again, so this subject gets slot 2, phase 6.
  EXPECT_EQ(schedule.offset(subject(3)), 6);
}

TEST(AttentionScheduleTest, TheTwentyFirstSlotWrapsToPhaseZero) {
  AttentionSchedule schedule;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(schedule.offset(subject(i)), 3 * i);
  EXPECT_EQ(schedule.offset(subject(20)), 0);
}

TEST(AttentionScheduleTest, NextStartKeepsTheLeadAndTheGrid) {
  AttentionSchedule schedule;
  EXPECT_EQ(schedule.nextStart(6, 100), 126);
  EXPECT_EQ(schedule.nextStart(0, 55), 60);
  for (double offset : {0.0, 3.0, 57.0}) {
    for (double after : {-70.0, 0.0, 54.9, 55.0, 1000.5, 1e6}) {
      double t = schedule.nextStart(offset, after);
      EXPECT_GE(t, after + 5) << offset << " " << after;
      // One period earlier would break the lead, so `t` is the earliest start.
      EXPECT_LT(t - 60, after + 5) << offset << " " << after;
      EXPECT_DOUBLE_EQ(std::remainder(t - offset, 60), 0) << offset << " " << after;
    }
  }
}

}  // namespace
}  // namespace orvane
