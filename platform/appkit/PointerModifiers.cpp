/*
 * Reads the modifier state of an event or of the seat's keyboard and passes it through withSuper,
 * which adds GDK_SUPER_MASK when a raw bit bound to a Super key is set. Those raw bits come from
 * the X server's modifier map.
 */
#include "platform/appkit/PointerModifiers.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {

namespace {

// The raw bits (Mod1 to Mod5) that hold a Super key; none off X11.
unsigned superBits(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return 0;
  Display* x = gdk_x11_display_get_xdisplay(display);
  XModifierKeymap* map = XGetModifierMapping(x);
  if (map == nullptr) return 0;
  unsigned bits = 0;
  for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // The map is one flat array with max_keypermod slots per modifier, and a zero marks an
      // unused slot. With four slots, Mod4 (index 6) occupies entries 24 to 27, and a Super key
      // there gives the bit 1 << 6, or 64.
      const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
      if (code == 0) continue;
      const KeySym sym = XkbKeycodeToKeysym(x, code, 0, 0);
      if (sym == XK_Super_L || sym == XK_Super_R) bits |= 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return bits;
}

// Read once: a keyboard whose map changes later keeps the first.
GdkModifierType withSuper(GdkModifierType state, GdkDisplay* display) {
  if ((state & GDK_SUPER_MASK) != 0) return state;
  static const unsigned bits = superBits(display);
  return (state & bits) != 0 ? GdkModifierType(state | GDK_SUPER_MASK) : state;
}

}  // namespace

GdkModifierType pointerModifierState(GdkEvent* event) {
  return withSuper(gdk_event_get_modifier_state(event), gdk_event_get_display(event));
}

GdkModifierType keyboardModifierState(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;
  // Without a seat or a keyboard, no modifier counts as held.
  if (keyboard == nullptr) return GdkModifierType(0);
  return withSuper(gdk_device_get_modifier_state(keyboard), display);
}

}  // namespace orvane::platform
