// A text measure for tests: every character is 6 points wide and every
// line 14 points high, whatever the font; installed for a test's lifetime.
#pragma once

#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/SidebarLabel.h"

namespace orvane::sidebar_label_test {

inline double fixedWidth(const std::vector<SidebarTextRun>& runs) {
  double characters = 0;
  for (const SidebarTextRun& run : runs) {
    for (unsigned char c : run.text) characters += (c & 0xc0) != 0x80 ? 1 : 0;
  }
  return characters * 6;
}

struct FixedTextMeasure {
  SidebarTextMeasure saved = SidebarTextMeasure::current();
  FixedTextMeasure() {
    SidebarTextMeasure fixed;
    fixed.width = fixedWidth;
    fixed.height = [](const std::vector<SidebarTextRun>& runs, double width, int maxLines) {
      const double lines = width <= 0 ? maxLines : std::ceil(fixedWidth(runs) / width);
      return 14 * std::max(1.0, maxLines > 0 ? std::min<double>(lines, maxLines) : lines);
    };
    SidebarTextMeasure::install(fixed);
  }
  ~FixedTextMeasure() { SidebarTextMeasure::install(saved); }
};

}  // namespace orvane::sidebar_label_test
