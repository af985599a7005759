/*
 * Decides whether secure keyboard entry is on and tells observers when that changes. Requests, the
 * setting and the application's state all meet in apply(), which compares the wanted state with
 * the last one that was switched successfully. Whoever changes the application's active state must
 * call apply(), since nothing here watches it.
 */
#include "OrvaneApp/terminal/SecureInput.h"

#include <cstdio>

#include "platform/appkit/Application.h"
#include "platform/appkit/SecureKeyboardEntry.h"

namespace orvane {

SecureInput::SecureInput(std::function<bool()> isActive, std::function<int32_t(bool)> setEnabled)
    : isActive_(std::move(isActive)), setEnabled_(std::move(setEnabled)) {}

SecureInput& SecureInput::shared() {
  // The desktop's keyboard grab where it has one; elsewhere the switch
  // stays off.
  static SecureInput instance([] { return platform::Application::shared().isActive(); },
                              [](bool enabled) -> int32_t {
                                // Any status but 0 makes apply() keep enabled_ as it was.
                                if (!platform::SecureKeyboardEntry::isAvailable()) return -1;
                                platform::SecureKeyboardEntry::setEnabled(enabled);
                                return 0;
                              });
  return instance;
}

void SecureInput::update(const void* requester, bool requested, bool manual) {
  if (requested) {
    // A set, so a requester that repeats itself still counts once and one erase withdraws it.
    requests_.insert(requester);
  } else {
    requests_.erase(requester);
  }
  if (manual) {
    manualRequests_.insert(requester);
  } else {
    manualRequests_.erase(requester);
  }
  apply();
}

void SecureInput::configure(plinket_config_t config) {
  bool value = true;
  constexpr std::string_view kKey = "macos-auto-secure-input";
  // Set again on failure, so the result doesn't depend on what the call left in `value`.
  if (config == nullptr || !plinket_config_get(config, &value, kKey.data(), kKey.size())) value = true;
  setAllowed(value);
}

void SecureInput::setAllowed(bool allowed) {
  allowed_ = allowed;
  apply();
}

void SecureInput::apply() {
  const bool active = isActive_ ? isActive_() : true;
  // The setting gates the automatic requests alone: with allowed_ false, one manual request still
  // turns the switch on while the application is active.
  const bool wanted = active && ((allowed_ && !requests_.empty()) || !manualRequests_.empty());
  if (wanted == enabled_ || !setEnabled_) return;
  if (const int32_t status = setEnabled_(wanted); status != 0) {
    // Left as it was, so that the next apply tries again.
    std::fprintf(stderr, "Orvane: secure input transition failed (%d)\n", status);
    return;
  }
  // Set before the observers run, so that enabled() already gives them the new state.
  enabled_ = wanted;
  std::erase_if(observers_, [](const std::weak_ptr<Observer>& o) { return o.expired(); });
  // Iterated as a copy, because an observer may call observe(), and growing observers_ would
  // invalidate the loop's iterators.
  const auto observers = observers_;
  for (const auto& weak : observers) {
    if (auto observer = weak.lock()) (*observer)();
  }
}

std::shared_ptr<void> SecureInput::observe(Observer observer) {
  auto held = std::make_shared<Observer>(std::move(observer));
  // Kept weakly: once the caller drops the token, the observer is no longer called.
  observers_.push_back(held);
  return held;
}

}  // namespace orvane
