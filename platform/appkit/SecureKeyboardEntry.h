// Secure keyboard entry on this desktop: while it is asked for, the
// keyboard is grabbed for the application's key window (X11's
// XGrabKeyboard), so that no other program on the display receives the
// keys typed; it is let go while no window of the application is key, so
// that the user can type elsewhere, and when no longer asked for. While a
// menu of the application's own is up, GTK holds the keyboard for it, and
// the window's grab, which would keep the menu from taking it, steps aside
// until the menu closes; over the menu bar, whose menus open on the press
// itself, it steps aside before any press. Other
// desktops (Wayland) offer nothing of the kind: there, and without a
// display, it is unavailable and asking for it does nothing.
#pragma once

namespace orvane::platform {

class SecureKeyboardEntry {
 public:
  static bool isAvailable();
  static void setEnabled(bool enabled);
  // Asked for.
  static bool isEnabled();
  // The keyboard is grabbed now.
  static bool isActive();
  // The key window changed (the application tells it).
  static void keyWindowChanged();
  // A menu of the application pops up, and closes again.
  static void menuOpened();
  static void menuClosed();
};

}  // namespace orvane::platform
