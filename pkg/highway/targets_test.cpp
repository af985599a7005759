/*
 * Checks CPU detection and dispatch by running a function that reports which target it was
 * compiled for. foreach_target.h includes this source again for each target, giving one
 * CompiledTarget per target namespace, while the part under HWY_ONCE, with the tests, is compiled
 * once. The tests share the process-wide override, disabled mask and chosen target, so each has to
 * leave the first two cleared for the next.
 */
#undef HWY_TARGET_INCLUDE
// Must name this very source, since it is what foreach_target.h includes again; a wrong path would
// leave targets without their copy.
#define HWY_TARGET_INCLUDE "pkg/highway/targets_test.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Functions between this and HWY_AFTER_NAMESPACE are compiled with the current target's
// instruction set.
HWY_BEFORE_NAMESPACE();
namespace plinket_targets_test {
namespace HWY_NAMESPACE {
// HWY_TARGET is fixed when each copy is compiled, so the value returned proves which copy ran.
int64_t CompiledTarget() { return HWY_TARGET; }
}  // namespace HWY_NAMESPACE
}  // namespace plinket_targets_test
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <gtest/gtest.h>

#include <initializer_list>

#include "pkg/highway/target_override.h"
#include "pkg/highway/targets.h"

namespace plinket_targets_test {
// Builds the table of pointers to the copies, and so has to stand in the namespace that encloses
// HWY_NAMESPACE.
HWY_EXPORT(CompiledTarget);

int64_t dispatched_target() { return HWY_DYNAMIC_DISPATCH(CompiledTarget)(); }

namespace {

using plinket::highway::runnable_targets;
using plinket::highway::ScopedTargetForTest;

// Takes results rather than names because __builtin_cpu_supports accepts only a string literal. It
// may return any nonzero value for yes, hence the comparison with 0.
bool cpu_has_all(std::initializer_list<int> features) {
  for (int f : features) {
    if (f == 0) return false;
  }
  return true;
}

TEST(HighwayTargets, DetectionAgreesWithTheCompilersCpuChecks) {
  __builtin_cpu_init();
  const int64_t detected = plinket_hwy_detect_targets();
  const bool ssse3 = cpu_has_all({__builtin_cpu_supports("ssse3")});
  // Each level includes the one below, as in the detection, which stops at the first level that
  // fails: a CPU with AVX2 but without AES counts as SSSE3 only.
  const bool sse4 = ssse3 && cpu_has_all({__builtin_cpu_supports("sse4.1"),
                                          __builtin_cpu_supports("sse4.2"),
                                          __builtin_cpu_supports("pclmul"),
                                          __builtin_cpu_supports("aes")});
  const bool avx2 = sse4 && cpu_has_all({__builtin_cpu_supports("avx"),
                                         __builtin_cpu_supports("avx2"),
                                         __builtin_cpu_supports("fma"),
                                         __builtin_cpu_supports("bmi"),
                                         __builtin_cpu_supports("bmi2")});
  const bool avx3 = avx2 && cpu_has_all({__builtin_cpu_supports("avx512f"),
                                         __builtin_cpu_supports("avx512vl"),
                                         __builtin_cpu_supports("avx512dq"),
                                         __builtin_cpu_supports("avx512bw")});
  const bool avx3_dl = avx3 && cpu_has_all({__builtin_cpu_supports("avx512vnni"),
                                            __builtin_cpu_supports("vpclmulqdq"),
                                            __builtin_cpu_supports("avx512vbmi"),
                                            __builtin_cpu_supports("avx512vbmi2"),
                                            __builtin_cpu_supports("vaes"),
                                            __builtin_cpu_supports("avx512vpopcntdq"),
                                            __builtin_cpu_supports("avx512bitalg")});
  EXPECT_EQ((detected & HWY_SSSE3) != 0, ssse3);
  EXPECT_EQ((detected & HWY_SSE4) != 0, sse4);
  EXPECT_EQ((detected & HWY_AVX2) != 0, avx2);
  EXPECT_EQ((detected & HWY_AVX3) != 0, avx3);
  EXPECT_EQ((detected & HWY_AVX3_DL) != 0, avx3_dl);
  // The fallbacks are added by hwy_supported_targets, not by the detection itself.
  EXPECT_EQ(detected & (HWY_EMU128 | HWY_SCALAR), 0);
}

TEST(HighwayTargets, DispatchPicksTheBestTargetAndReportsIt) {
  // Clears any override and also resets the choice, so the chosen target reads 0 until something
  // dispatches.
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(plinket_hwy_chosen_target(), 0) << "no dispatch since the reset";
  const int64_t best = runnable_targets().front();
  EXPECT_EQ(dispatched_target(), best);
  EXPECT_EQ(plinket_hwy_chosen_target(), best);
  // Comes last because, with no override, this query itself updates the chosen target; made
  // earlier, it would spoil the check for 0.
  EXPECT_EQ(hwy_supported_targets(),
            plinket_hwy_detect_targets() | HWY_EMU128 | HWY_SCALAR);
}

TEST(HighwayTargets, ForcingEachTargetRunsItsCode) {
  for (int64_t target : runnable_targets()) {
    // Lives for one turn of the loop: its destructor drops the override and resets the choice
    // before the next target is forced.
    ScopedTargetForTest forced(target);
    EXPECT_EQ(hwy_supported_targets(), target);
    EXPECT_EQ(dispatched_target(), target) << hwy::TargetName(target);
    EXPECT_EQ(plinket_hwy_chosen_target(), target) << hwy::TargetName(target);
  }
  EXPECT_EQ(dispatched_target(), runnable_targets().front()) << "the override is gone";
}

TEST(HighwayTargets, DisabledTargetsAreSkippedAndNothingLeftMeansTheStaticTarget) {
  // Taken from the raw detection, which ignores disabled targets, so the list still serves for the
  // final check.
  const std::vector<int64_t> targets = runnable_targets();
  // With a single runnable target there is no second best to fall to.
  if (targets.size() > 1) {
    hwy::DisableTargets(targets[0]);
    EXPECT_EQ(dispatched_target(), targets[1]);
  }
  // Each call replaces the disabled set rather than adding to it. This one leaves nothing allowed,
  // and the call with 0 below allows everything again, which later tests in the process rely on.
  hwy::DisableTargets(~int64_t{0});
  EXPECT_EQ(hwy_supported_targets(), HWY_STATIC_TARGET);
  EXPECT_EQ(dispatched_target(), HWY_STATIC_TARGET);
  hwy::DisableTargets(0);
  EXPECT_EQ(dispatched_target(), targets[0]);
}

}  // namespace
}  // namespace plinket_targets_test
#endif  // HWY_ONCE
