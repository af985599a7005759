/*
 * Runs the benchmark protocol on a fake benchmark whose callbacks write to a Probe, then compares
 * that trace and the signpost recorder with what the run should leave behind. The recorder is
 * shared by the tests and keeps intervals after they end, so the fixture clears it before each
 * one. The cases cover a full run, a failure in set-up or step, absent optional callbacks, and
 * more runs than the recorder can hold.
 */
#include "engine/bench/benchmark.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/bench/signpost.h"

namespace plinket::bench {
namespace {

// Records the calls it sees, in order, and fails where it is told to.
struct Probe {
  // One word and a space per callback, so a full run reads "setup step teardown " and a comparison
  // checks order and repeats at once.
  std::string calls;
  bool fail_setup = false;
  bool fail_step = false;
  // The recorder's count as seen from inside the step. Ended intervals count too, so 1 shows that
  // the interval was begun before the step only because the recorder started empty.
  size_t intervals_open_during_step = 0;
};

Result<void> probe_setup(void* context) {
  auto& probe = *static_cast<Probe*>(context);
  probe.calls += "setup ";
  if (probe.fail_setup) return std::unexpected(Error::BenchmarkFailed);
  return {};
}

Result<void> probe_step(void* context) {
  auto& probe = *static_cast<Probe*>(context);
  probe.calls += "step ";
  probe.intervals_open_during_step = signpost_recorder_count();
  // A different error from the set-up's, so a test can tell which callback's failure reached the
  // caller.
  if (probe.fail_step) return std::unexpected(Error::OutOfMemory);
  return {};
}

void probe_teardown(void* context) { static_cast<Probe*>(context)->calls += "teardown "; }

Benchmark probe_benchmark(Probe& probe) {
  return {.context = &probe, .step = probe_step, .setup = probe_setup, .teardown = probe_teardown};
}

class BenchSignpostInterval : public ::testing::Test {
 protected:
  void SetUp() override { signpost_recorder_clear(); }
};

TEST_F(BenchSignpostInterval, RunsSetupStepTeardownWithOneIntervalAroundTheStep) {
  Probe probe;
  Result<uint64_t> result = bench_signpost_interval(probe_benchmark(probe));
  ASSERT_TRUE(result);
  EXPECT_EQ(probe.calls, "setup step teardown ");
  EXPECT_EQ(probe.intervals_open_during_step, 1u);
  ASSERT_EQ(signpost_recorder_count(), 1u);
  const SignpostRecord record = signpost_recorder_at(0);
  EXPECT_EQ(record.name, "plinket");
  EXPECT_EQ(record.category_name(), "PointsOfInterest");
  EXPECT_EQ(record.id, signpost_id_from_pointer(&probe));
  EXPECT_TRUE(record.ended);
  EXPECT_GE(record.end_ns, record.begin_ns);
  EXPECT_FALSE(record.image.empty());
}

TEST_F(BenchSignpostInterval, FailingSetupRunsNothingElseAndOpensNoInterval) {
  Probe probe{.fail_setup = true};
  Result<uint64_t> result = bench_signpost_interval(probe_benchmark(probe));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  EXPECT_EQ(probe.calls, "setup ");
  EXPECT_EQ(signpost_recorder_count(), 0u);
}

TEST_F(BenchSignpostInterval, FailingStepStillEndsTheIntervalAndTearsDown) {
  Probe probe{.fail_step = true};
  Result<uint64_t> result = bench_signpost_interval(probe_benchmark(probe));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  EXPECT_EQ(probe.calls, "setup step teardown ");
  ASSERT_EQ(signpost_recorder_count(), 1u);
  EXPECT_TRUE(signpost_recorder_at(0).ended);
}

TEST_F(BenchSignpostInterval, SetupAndTeardownAreOptional) {
  Probe probe;
  // The two callbacks left out keep their null defaults, which the runner checks before calling
  // them.
  Result<uint64_t> result = bench_signpost_interval({.context = &probe, .step = probe_step});
  ASSERT_TRUE(result);
  EXPECT_EQ(probe.calls, "step ");
}

TEST_F(BenchSignpostInterval, RecorderKeepsTheNewestIntervals) {
  Probe probe;
  // Three runs more than fit, all with the same probe and therefore the same signpost id. The
  // count must stop at the capacity, and each kept record must have been ended even though the ids
  // do not tell the runs apart.
  for (size_t i = 0; i < kSignpostRecorderCapacity + 3; ++i) bench_signpost_interval(probe_benchmark(probe));
  EXPECT_EQ(signpost_recorder_count(), kSignpostRecorderCapacity);
  for (size_t i = 0; i < kSignpostRecorderCapacity; ++i) EXPECT_TRUE(signpost_recorder_at(i).ended);
}

}  // namespace
}  // namespace plinket::bench
