// GDK's input in the view tree's terms: modifier masks as modifier flags
// (Super is Command, Alt is Option), scroll deltas with their precise
// flag, button numbers, widget points as window points, and the count of
// a click from the desktop's double-click time and distance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <gdk/gdk.h>

#include "platform/appkit/Event.h"

namespace orvane::platform {

// Inline, for the web view's module too, which links no view tree.
inline uint32_t eventModifierFlags(GdkModifierType state) {
  struct Row {
    GdkModifierType mask;
    uint32_t flag;
  };
  static constexpr Row kRows[] = {
      {GDK_SHIFT_MASK, kModifierShift},
      {GDK_CONTROL_MASK, kModifierControl},
      {GDK_ALT_MASK, kModifierOption},
      {GDK_SUPER_MASK, kModifierCommand},
      {GDK_LOCK_MASK, kModifierCapsLock},
  };
  uint32_t flags = 0;
  for (const Row& row : kRows) {
    if ((state & row.mask) != 0) flags |= row.flag;
  }
  return flags;
}

// A key event's state is the one before it: the state after a modifier
// key of that keyval is pressed or released.
GdkModifierType eventStateAfterModifierKey(GdkModifierType before, unsigned keyval, bool pressed);
// The device bit of a modifier key's keyval (kDeviceLeftShift for
// Shift_L ...); 0 for any other key. GDK's state names no side, so the
// window keeps the sides of the modifier keys it saw go down.
uint32_t eventModifierSide(unsigned keyval);
// `flags` with the sides of `sides` whose modifier `flags` holds.
uint32_t eventWithSides(uint32_t flags, uint32_t sides);
// The modifier flags that the keys of `sides` hold.
uint32_t eventModifiersOfSides(uint32_t sides);

// The key code a key reports: a keypad key that NumLock leaves moving the
// cursor (KP_Up, KP_Home ...) is the matching key of the cursor block, as
// the engine knows the keypad only as digits and operators; Begin, which
// the cursor block lacks, is kKeypadBeginKeyCode.
uint16_t eventKeyCode(unsigned keyval, unsigned keycode);

// GDK's button numbers (1 left, 2 middle, 3 right, 8 and up extra).
MouseButton eventMouseButton(unsigned gdkButton);
int eventButtonNumber(unsigned gdkButton);

// GDK scrolls y down for content moving up; the tree's deltas grow as the
// content moves down and right, in lines unless precise (pixels).
struct ScrollDeltas {
  double x = 0;
  double y = 0;
  bool precise = false;
};
ScrollDeltas eventScrollDeltas(double dx, double dy, GdkScrollUnit unit);
// Now, on the clock of every event the view tree takes.
double eventTimestamp();
// A wheel's step at `at` in the window, as the view tree takes it.
ScrollEvent eventScroll(double dx, double dy, GdkScrollUnit unit, Point at, GdkModifierType state);

// A pinch's step as AppKit gives it: the change of GTK's scale (1 as the
// gesture begins) since the step before.
double eventMagnification(double previousScale, double scale);
// A swipe's direction from GTK's velocity at its end: the axis it mostly
// went along, 1 right or down, -1 left or up; none for a swipe slower than
// 100 pixels a second.
struct SwipeDirection {
  double x = 0;
  double y = 0;
};
std::optional<SwipeDirection> eventSwipeDirection(double velocityX, double velocityY);

// From the top-left of a widget of height `height` to the bottom-left
// window coordinates of an unflipped content view.
Point eventWindowPoint(double x, double y, double height);

// The text of a key: its keyval as UTF-8, with Control applied to the
// ASCII letters and the few punctuation keys that have a control code.
std::string eventKeyText(unsigned keyval, GdkModifierType state);

// A wheel's deltas in detents as AppKit gives them, one step per whole
// detent: GDK reports a high-resolution wheel (and, on X11, a touchpad) in
// fractions of one, each of which the engine would count as a whole detent.
// The fractions add up until they make one; turning back drops them.
class WheelDetents {
 public:
  // The whole detents of these deltas with what was kept, or none while
  // they make less than one in both axes.
  std::optional<std::pair<double, double>> add(double dx, double dy);

 private:
  double x_ = 0;
  double y_ = 0;
};

// Counts clicks: a press of the same button within `intervalMs` of the
// last and within `distance` of it in both axes continues the series.
class ClickCounter {
 public:
  int press(unsigned button, Point position, uint32_t timeMs, uint32_t intervalMs, double distance);

 private:
  unsigned button_ = 0;
  Point position_;
  uint32_t timeMs_ = 0;
  int count_ = 0;
};

}  // namespace orvane::platform
