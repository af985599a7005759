/*
 * Turns GDK's values into those of the view tree, mostly by functions without state. Modifier
 * sides are worked out from one table, kModifierSides, read by keyval or by side bit. eventScroll
 * builds a whole event from the deltas, flags and clock of its neighbours. Only WheelDetents and
 * ClickCounter remember earlier input, so the same object has to see the successive events of a
 * series.
 */
#include "platform/appkit/EventTranslation.h"

#include <chrono>
#include <cmath>

namespace orvane::platform {

// Meta counts as Alt and Hyper as Super, as in kModifierSides, and the two have to stay in step.
// Other keys return the state unchanged.
GdkModifierType eventStateAfterModifierKey(GdkModifierType before, unsigned keyval, bool pressed) {
  unsigned mask = 0;
  switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: mask = GDK_SHIFT_MASK; break;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: mask = GDK_CONTROL_MASK; break;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: mask = GDK_ALT_MASK; break;
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Hyper_L: case GDK_KEY_Hyper_R: mask = GDK_SUPER_MASK; break;
    // Caps Lock's state is the lock's, which the key only toggles.
    default: return before;
  }
  return GdkModifierType(pressed ? (before | mask) : (before & ~mask));
}

namespace {

struct ModifierSide {
  unsigned keyval;
  uint32_t side;
  uint32_t modifier;
};

// Meta and Hyper repeat the side bits of Alt and Super. The loops over side bits therefore match
// two rows for one key, which is harmless because they only OR bits in.
constexpr ModifierSide kModifierSides[] = {
    {GDK_KEY_Shift_L, kDeviceLeftShift, kModifierShift},       {GDK_KEY_Shift_R, kDeviceRightShift, kModifierShift},
    {GDK_KEY_Control_L, kDeviceLeftControl, kModifierControl}, {GDK_KEY_Control_R, kDeviceRightControl, kModifierControl},
    {GDK_KEY_Alt_L, kDeviceLeftOption, kModifierOption},       {GDK_KEY_Alt_R, kDeviceRightOption, kModifierOption},
    {GDK_KEY_Meta_L, kDeviceLeftOption, kModifierOption},      {GDK_KEY_Meta_R, kDeviceRightOption, kModifierOption},
    {GDK_KEY_Super_L, kDeviceLeftCommand, kModifierCommand},   {GDK_KEY_Super_R, kDeviceRightCommand, kModifierCommand},
    {GDK_KEY_Hyper_L, kDeviceLeftCommand, kModifierCommand},   {GDK_KEY_Hyper_R, kDeviceRightCommand, kModifierCommand},
};

}  // namespace

uint32_t eventModifierSide(unsigned keyval) {
  for (const ModifierSide& row : kModifierSides) {
    if (row.keyval == keyval) return row.side;
  }
  return 0;
}

uint32_t eventWithSides(uint32_t flags, uint32_t sides) {
  for (const ModifierSide& row : kModifierSides) {
    // A side whose modifier is missing from `flags` is left out: left Shift beside Control alone
    // gives just Control. Side bits and modifier bits do not overlap, so adding one cannot make a
    // later row match.
    if ((sides & row.side) != 0 && (flags & row.modifier) != 0) flags |= row.side;
  }
  return flags;
}

uint16_t eventKeyCode(unsigned keyval, unsigned keycode) {
  // XKB key codes (evdev + 8) of the cursor block.
  switch (keyval) {
    case GDK_KEY_KP_Up: return 111;
    case GDK_KEY_KP_Down: return 116;
    case GDK_KEY_KP_Left: return 113;
    case GDK_KEY_KP_Right: return 114;
    case GDK_KEY_KP_Home: return 110;
    case GDK_KEY_KP_End: return 115;
    case GDK_KEY_KP_Page_Up: return 112;
    case GDK_KEY_KP_Page_Down: return 117;
    case GDK_KEY_KP_Insert: return 118;
    case GDK_KEY_KP_Delete: return 119;
    case GDK_KEY_KP_Begin: return kKeypadBeginKeyCode;
    default: return uint16_t(keycode);
  }
}

uint32_t eventModifiersOfSides(uint32_t sides) {
  uint32_t flags = 0;
  for (const ModifierSide& row : kModifierSides) {
    if ((sides & row.side) != 0) flags |= row.modifier;
  }
  return flags;
}

MouseButton eventMouseButton(unsigned gdkButton) {
  switch (gdkButton) {
    case GDK_BUTTON_PRIMARY: return MouseButton::left;
    case GDK_BUTTON_SECONDARY: return MouseButton::right;
    default: return MouseButton::other;
  }
}

// Extra buttons carry on after the middle button's 2: 8 becomes 3 and 9 becomes 4.
int eventButtonNumber(unsigned gdkButton) {
  switch (gdkButton) {
    case GDK_BUTTON_PRIMARY: return 0;
    case GDK_BUTTON_SECONDARY: return 1;
    case GDK_BUTTON_MIDDLE: return 2;
    // 4 to 7 are the wheel on X11; 8 and 9 back and forward.
    default: return gdkButton >= 8 ? int(gdkButton) - 5 : int(gdkButton) - 1;
  }
}

ScrollDeltas eventScrollDeltas(double dx, double dy, GdkScrollUnit unit) {
  // -0.0 would print oddly and compare as no motion anyway.
  auto flip = [](double v) { return v == 0 ? 0.0 : -v; };
  return {flip(dx), flip(dy), unit == GDK_SCROLL_UNIT_SURFACE};
}

double eventTimestamp() {
  // The steady clock does not jump when the wall clock is set, so differences between timestamps
  // hold.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ScrollEvent eventScroll(double dx, double dy, GdkScrollUnit unit, Point at, GdkModifierType state) {
  const ScrollDeltas deltas = eventScrollDeltas(dx, dy, unit);
  ScrollEvent scroll;
  scroll.locationInWindow = at;
  scroll.deltaX = deltas.x;
  scroll.deltaY = deltas.y;
  scroll.hasPreciseScrollingDeltas = deltas.precise;
  scroll.modifierFlags = eventModifierFlags(state);
  scroll.timestamp = eventTimestamp();
  return scroll;
}

Point eventWindowPoint(double x, double y, double height) { return {x, height - y}; }

std::string eventKeyText(unsigned keyval, GdkModifierType state) {
  // The keys whose character AppKit gives differently from the keyval's.
  char32_t c = 0;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: c = '\r'; break;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: c = '\t'; break;
    case GDK_KEY_BackSpace: c = 0x7f; break;
    case GDK_KEY_Escape: c = 0x1b; break;
    default: c = gdk_keyval_to_unicode(keyval);
  }
  // Keys without a character, such as F1, leave here, so a zero further down can only be Control's
  // NUL.
  if (c == 0) return {};
  if ((state & GDK_CONTROL_MASK) != 0) {
    // Keeping the low five bits makes 'c' (0x63) 0x03 and '[' (0x5b) 0x1b. Characters outside
    // these ranges, such as é, pass through unchanged.
    if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) {
      c &= 0x1f;
    } else if (c == ' ' || c == '2') {
      c = 0;
    }
  }
  char utf8[8] = {};
  // NUL has its length set by hand, so the result is a string of one zero byte, distinct from the
  // empty one for no text.
  const int length = c == 0 ? 1 : g_unichar_to_utf8(gunichar(c), utf8);
  return std::string(utf8, size_t(length));
}

namespace {

// The whole detents of `kept` plus `delta`; the fraction stays in `kept`.
double wholeDetents(double& kept, double delta) {
  // An axis that did not move keeps its fraction; without this, 0 would count as a positive delta
  // and wipe a negative remainder.
  if (delta == 0) return 0;
  if ((kept < 0) != (delta < 0)) kept = 0;
  kept += delta;
  // Truncating towards zero treats both directions alike: 2.75 steps 2 and keeps 0.75, -1.5 steps
  // -1 and keeps -0.5.
  const double whole = std::trunc(kept);
  kept -= whole;
  return whole;
}

}  // namespace

std::optional<std::pair<double, double>> WheelDetents::add(double dx, double dy) {
  // Deltas of zero are passed on as a step of zero, not held back as a fraction would be.
  if (dx == 0 && dy == 0) return std::pair{0.0, 0.0};
  const double x = wholeDetents(x_, dx);
  const double y = wholeDetents(y_, dy);
  // Both axes have stored their fractions by now, so the caller can drop this event without losing
  // motion.
  if (x == 0 && y == 0) return std::nullopt;
  return std::pair{x, y};
}

int ClickCounter::press(unsigned button, Point position, uint32_t timeMs, uint32_t intervalMs, double distance) {
  // The unsigned difference stays right when the millisecond counter wraps past its maximum, while
  // a time that goes back becomes huge and ends the series. Testing `count_` keeps the first press
  // from matching the zeroed fields.
  const bool continues = count_ > 0 && button == button_ && timeMs - timeMs_ <= intervalMs &&
                         std::abs(position.x - position_.x) <= distance && std::abs(position.y - position_.y) <= distance;
  count_ = continues ? count_ + 1 : 1;
  button_ = button;
  // Time and place move on with each press, so a series is measured from its last press and may
  // last longer than one interval.
  position_ = position;
  timeMs_ = timeMs;
  return count_;
}

double eventMagnification(double previousScale, double scale) { return scale - previousScale; }

std::optional<SwipeDirection> eventSwipeDirection(double velocityX, double velocityY) {
  constexpr double kSlowest = 100;
  if (std::hypot(velocityX, velocityY) < kSlowest) return std::nullopt;
  // A tie goes to the horizontal axis. The speed test above ensures that the larger component is
  // not zero, so its sign is a real direction.
  if (std::abs(velocityX) >= std::abs(velocityY)) return SwipeDirection{velocityX > 0 ? 1.0 : -1.0, 0};
  return SwipeDirection{0, velocityY > 0 ? 1.0 : -1.0};
}

}  // namespace orvane::platform
