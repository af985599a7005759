/*
 * Runs compareVersions over a table of pairs, covering empty strings, leading zeros, letters and a
 * trailing space.
 */
#include "platform/updater/UpdateVersion.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(UpdateVersionTest, NumericRunsCompareByValue) {
  struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.9", "1.10", -1},  {"1.10", "1.9", 1}, {"1.2", "1.2", 0},   {"", "1", -1},
      {"1.2", "1.2.1", -1}, {"2", "10", -1},    {"1.02", "1.2", 0},  {"1.0b1", "1.0b2", -1},
      {"1.0a", "1.0b", -1}, {"100", "99", 1},   {"1.0", "1.0 ", -1}, {"000", "0", 0},
  };
  for (const auto& c : cases) {
    const auto order = compareVersions(c.a, c.b);
    // A strong_ordering has no number to print or tabulate, so it is folded to -1, 0 or 1 first.
    const int got = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace orvane::platform
