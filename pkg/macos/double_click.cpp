/*
 * Keeps one optional provider for the whole process in a function-local static; the getter returns
 * a copy and the setter overwrites it, without a lock.
 */
#include "pkg/macos/double_click.h"

namespace plinket::macos {

namespace {

std::optional<DoubleClickIntervalProvider>& installed() {
  static std::optional<DoubleClickIntervalProvider> provider;
  return provider;
}

}  // namespace

std::optional<DoubleClickIntervalProvider> double_click_interval_provider() { return installed(); }

void double_click_interval_provider_set(std::optional<DoubleClickIntervalProvider> provider) { installed() = provider; }

}  // namespace plinket::macos
