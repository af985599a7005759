// The desktop's light or dark appearance and its high-contrast preference,
// as libadwaita's style manager follows them (the desktop's colour-scheme
// setting, or what the application forces), and its wish for less motion
// (animations turned off in GTK's settings), announced as they change.
// Without a display the appearance is light and motion is allowed.
#pragma once

#include <functional>
#include <memory>

namespace orvane::platform {

class DesktopAppearance {
 public:
  static bool isDark();
  static bool isHighContrast();
  static bool reducesMotion();
  // Runs `observer` after every change of any of them, for as long as the
  // returned token lives.
  [[nodiscard]] static std::shared_ptr<void> observe(std::function<void()> observer);
};

}  // namespace orvane::platform
