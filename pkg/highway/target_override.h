// Pins dynamic dispatch to one target at a time, so tests can run vector code
// on every target the machine has and compare the results.
#pragma once

#include <cstdint>
#include <vector>

#include <hwy/targets.h>

#include "pkg/highway/targets.h"

namespace plinket::highway {

// Each target this build has code for and the machine runs, best first; the
// scalar fallback last.
inline std::vector<int64_t> runnable_targets() {
  std::vector<int64_t> targets;
  int64_t bits = (plinket_hwy_detect_targets() | HWY_EMU128 | HWY_SCALAR) & HWY_TARGETS;
  for (; bits != 0; bits &= bits - 1) targets.push_back(bits & -bits);
  return targets;
}

class ScopedTargetForTest {
 public:
  explicit ScopedTargetForTest(int64_t target) { hwy::SetSupportedTargetsForTest(target); }
  ~ScopedTargetForTest() { hwy::SetSupportedTargetsForTest(0); }
  ScopedTargetForTest(const ScopedTargetForTest&) = delete;
  ScopedTargetForTest& operator=(const ScopedTargetForTest&) = delete;
};

}  // namespace plinket::highway
