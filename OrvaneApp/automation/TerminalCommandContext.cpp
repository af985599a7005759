/*
 * Turns a command's duration and finish time into the forms its record stores.
 */
#include "OrvaneApp/automation/TerminalCommandContext.h"

#include <cmath>

namespace orvane {
uint64_t TerminalCommandContext::milliseconds(double seconds) {
  double ms = std::round(seconds * 1000);
  // Written as a negation so that NaN also gives 0.
  if (!(ms > 0)) return 0;
  // This is 2^64, one past the largest result, where the cast would be undefined.
  if (ms >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(ms);
}

std::string TerminalCommandContext::finishedAtText(std::chrono::system_clock::time_point time) {
  return QueryText::utcTime(std::chrono::floor<std::chrono::milliseconds>(time), false);
}

}  // namespace orvane
