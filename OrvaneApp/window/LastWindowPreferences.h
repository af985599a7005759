// The preferences a window with nothing to inherit from opens with: those
// of the window last changed or made key, kept in memory at once and
// stored with the next session save. A session being restored changes
// nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "OrvaneApp/settings/model/WindowPreferences.h"

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

class TerminalWindow;

class LastWindowPreferences {
 public:
  explicit LastWindowPreferences(std::shared_ptr<platform::UserDefaults> defaults)
      : defaults_(std::move(defaults)), preferences_(WindowPreferences::lastUsed(defaults_.get())) {}

  // Set by the owner: whether a session is being restored, and that the
  // preferences changed, for the session save that stores them.
  std::function<bool()> restoring;
  std::function<void()> changed;

  const WindowPreferences& value() const { return preferences_; }
  void set(const WindowPreferences& preferences) { preferences_ = preferences; }
  bool unsaved() const { return unsaved_; }

  // A window's preferences changed.
  void windowChanged(const WindowPreferences& preferences);
  // A window became key: its preferences, when they differ.
  void windowBecameKey(const TerminalWindow& window);
  // Stores them when changed since the last store.
  void save();

 private:
  void take(const WindowPreferences& preferences);

  std::shared_ptr<platform::UserDefaults> defaults_;
  WindowPreferences preferences_;
  bool unsaved_ = false;
};

}  // namespace orvane
