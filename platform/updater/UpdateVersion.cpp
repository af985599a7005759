/*
 * Orders two version strings in one pass with an index into each, comparing digit runs as numbers
 * and other characters one by one.
 */
#include "platform/updater/UpdateVersion.h"

namespace orvane::platform {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::strong_ordering compareVersions(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t endA = i;
      size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Leading zeros carry no value; then the longer run is the larger.
      std::string_view runA = a.substr(i, endA - i);
      std::string_view runB = b.substr(j, endB - j);
      while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
      // Runs are never converted to integers, so no length overflows: "10" beats "9" by size, and
      // "19" against "12" is settled by text.
      if (runA.size() != runB.size()) return runA.size() <=> runB.size();
      if (auto order = runA.compare(runB); order != 0) return order <=> 0;
      i = endA;
      j = endB;
      continue;
    }
    // Unsigned, so bytes above 0x7F sort after ASCII whether or not char is signed.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca <=> cb;
    ++i;
    ++j;
  }
  // One side is used up: "1.2.1" has two characters left against "1.2", so it is newer.
  return (a.size() - i) <=> (b.size() - j);
}

}  // namespace orvane::platform
