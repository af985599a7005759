// Changes of the desktop's keyboard layout, announced as they happen: a
// new keymap, or another layout group chosen. On X11 they are the XKB
// events GDK reads for its own keymap; elsewhere GDK 4 tells only of the
// keyboard device's changes, so a layout switch there may go unannounced.
#pragma once

#include <functional>
#include <memory>

namespace orvane::platform {

class KeyboardLayout {
 public:
  // Runs `observer` after every change, for as long as the returned token
  // lives; without a display nothing is announced.
  [[nodiscard]] static std::shared_ptr<void> observe(std::function<void()> observer);
};

}  // namespace orvane::platform
