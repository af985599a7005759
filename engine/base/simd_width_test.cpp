/*
 * Checks the dispatched width lookup on each runnable target, first against hand-picked widths,
 * then against the last target in the list over all 0x110000 codepoints. Both tests force a target
 * through a scoped object, so the lookups inside that scope use it. The hand-picked widths catch
 * an error that all targets share, which the comparison cannot see.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/simd.h"
#include "pkg/highway/target_override.h"

namespace plinket {
namespace {

using highway::runnable_targets;
using highway::ScopedTargetForTest;

TEST(SimdWidth, WidthsOfTheRangeTables) {
  const struct {
    uint32_t cp;
    // Many cases sit on a boundary: 0x115F is wide but 0x1160 is zero, and 0xFFFC lies just past
    // the 0xFFFB cut-off.
    int want;
  } cases[] = {
      {0x41, 1},    {0x07, 1},    {0xAD, 1},     {0x301, 0},    {0x4E00, 2},   {0x3000, 2},
      {0xFF01, 2},  {0x1100, 2},  {0x115F, 2},   {0x1160, 0},   {0x11A8, 0},   {0x200B, 0},
      {0x200D, 0},  {0x2060, 0},  {0xFE0F, 0},   {0xFEFF, 0},   {0xFFFC, 1},   {0x2E3A, 2},
      {0x231A, 2},  {0xAC00, 2},  {0x302A, 0},   {0x0600, 1},   {0x1F1E6, 2},  {0x1F600, 2},
      {0x1F3FB, 2}, {0x1F321, 1}, {0x16FE0, 2},  {0x16FE4, 0},  {0x20000, 2},  {0x3FFFD, 2},
      {0x110BD, 0}, {0x101FD, 0}, {0x1D167, 0},  {0xE0001, 0},  {0xE0100, 0},  {0x10000, 1},
      {0xE000, 1},  {0x10FFFF, 1},
  };
  for (int64_t target : runnable_targets()) {
    ScopedTargetForTest forced(target);
    for (const auto& c : cases) {
      EXPECT_EQ(plinket_simd_codepoint_width(c.cp), c.want)
          << hwy::TargetName(target) << " U+" << std::hex << c.cp;
    }
  }
}

TEST(SimdWidth, EveryTargetAgreesOnEveryCodepoint) {
  std::vector<int8_t> fallback(0x110000);
  {
    ScopedTargetForTest forced(runnable_targets().back());
    for (uint32_t cp = 0; cp < 0x110000; cp++) fallback[cp] = plinket_simd_codepoint_width(cp);
  }
  for (int64_t target : runnable_targets()) {
    ScopedTargetForTest forced(target);
    for (uint32_t cp = 0; cp < 0x110000; cp++) {
      // Stops at the first mismatch, since one wrong range could otherwise report thousands.
      ASSERT_EQ(plinket_simd_codepoint_width(cp), fallback[cp])
          << hwy::TargetName(target) << " U+" << std::hex << cp;
    }
  }
}

}  // namespace
}  // namespace plinket
