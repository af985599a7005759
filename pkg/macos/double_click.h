// The desktop's double-click interval, as the engine asks the platform for
// it. Nothing answers until the application, which reads GTK's
// gtk-double-click-time, installs its provider.
#pragma once

#include <optional>

namespace plinket::macos {

// `seconds` answers the interval in seconds.
struct DoubleClickIntervalProvider {
  double (*seconds)(void* ctx) = nullptr;
  void* ctx = nullptr;
};

// The provider installed last, if any.
std::optional<DoubleClickIntervalProvider> double_click_interval_provider();

// Installs (or with nothing, removes) the provider; set once at start-up,
// before configurations are finalised.
void double_click_interval_provider_set(std::optional<DoubleClickIntervalProvider> provider);

}  // namespace plinket::macos
