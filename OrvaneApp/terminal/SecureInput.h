// The one process-wide switch of secure keyboard entry. Every terminal
// reports whether it asks for it (a program reading a password, or the
// user's own toggle for the pane) as its focus changes; the switch is on
// exactly while the application is active and a request of the focused
// terminal counts. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/plinket.h"

namespace orvane {

class SecureInput {
 public:
  static constexpr std::string_view kDidChange = "OrvaneSecureInputDidChange";

  // `setEnabled` switches the desktop's secure entry and answers 0 on
  // success; without one the desktop has none and the switch stays off.
  SecureInput(std::function<bool()> isActive, std::function<int32_t(bool)> setEnabled);

  static SecureInput& shared();

  // Records what one requester asks for; both false withdraws it.
  void update(const void* requester, bool requested = false, bool manual = false);
  // Reads "macos-auto-secure-input"; unreadable counts as true.
  void configure(plinket_config_t config);
  bool allowed() const { return allowed_; }
  void setAllowed(bool allowed);
  bool enabled() const { return enabled_; }
  // Re-decides, as after the application became active or inactive.
  void apply();

  // Told after every successful switch; the token keeps the observer.
  using Observer = std::function<void()>;
  std::shared_ptr<void> observe(Observer observer);

 private:
  std::function<bool()> isActive_;
  std::function<int32_t(bool)> setEnabled_;
  std::set<const void*> requests_;
  std::set<const void*> manualRequests_;
  bool enabled_ = false;
  bool allowed_ = true;
  std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace orvane
