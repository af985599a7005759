// The events the window delivers: mouse buttons and motion in window
// coordinates, scrolling with its precise flag, and keys with their XKB
// key code (evdev + 8), text and modifiers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

// Command is Super, Option is Alt.
enum ModifierFlags : uint32_t {
  kModifierShift = 1u << 17,
  kModifierControl = 1u << 18,
  kModifierOption = 1u << 19,
  kModifierCommand = 1u << 20,
  kModifierCapsLock = 1u << 16,
};
inline constexpr uint32_t kModifierDeviceIndependent =
    kModifierShift | kModifierControl | kModifierOption | kModifierCommand | kModifierCapsLock;

// Which key of a pair holds a modifier (AppKit's device-dependent bits),
// set beside the modifier's own flag.
inline constexpr uint32_t kDeviceLeftControl = 0x1;
inline constexpr uint32_t kDeviceLeftShift = 0x2;
inline constexpr uint32_t kDeviceRightShift = 0x4;
inline constexpr uint32_t kDeviceLeftCommand = 0x8;
inline constexpr uint32_t kDeviceRightCommand = 0x10;
inline constexpr uint32_t kDeviceLeftOption = 0x20;
inline constexpr uint32_t kDeviceRightOption = 0x40;
inline constexpr uint32_t kDeviceRightControl = 0x2000;

enum class MouseButton : uint8_t { left, right, other };

struct MouseEvent {
  Point locationInWindow;
  MouseButton button = MouseButton::left;
  int buttonNumber = 0;  // 0 left, 1 right, 2 middle, more for extra buttons
  int clickCount = 1;
  uint32_t modifierFlags = 0;
  double timestamp = 0;  // seconds of uptime
};

struct ScrollEvent {
  Point locationInWindow;
  double deltaX = 0;
  double deltaY = 0;
  bool hasPreciseScrollingDeltas = false;
  uint32_t modifierFlags = 0;
  double timestamp = 0;
};

// A trackpad's or touch screen's gesture: a pinch's change of scale since
// its last step (negative as the fingers close, AppKit's magnification),
// and a swipe's direction (1 or -1 on the axis it went along, 0 on the
// other; a swipe with the fingers moving right is deltaX 1).
struct GestureEvent {
  Point locationInWindow;
  double magnification = 0;
  bool begins = false;
  double deltaX = 0;
  double deltaY = 0;
  uint32_t modifierFlags = 0;
  double timestamp = 0;
};

// The keypad's 5 as Begin (Num Lock off): XKB gives the digit and Begin
// one keycode, so Begin takes a code beyond XKB's 8 to 255.
inline constexpr uint16_t kKeypadBeginKeyCode = 0x100;

struct KeyEvent {
  uint16_t keyCode = 0;  // XKB key code
  std::string characters;
  std::string charactersIgnoringModifiers;
  uint32_t modifierFlags = 0;
  bool isRepeat = false;
  double timestamp = 0;
  // Which of the keyboard's layouts (XKB groups) the key was typed in.
  uint8_t layout = 0;
};

enum class EventType : uint8_t {
  leftMouseDown,
  leftMouseUp,
  leftMouseDragged,
  rightMouseDown,
  rightMouseUp,
  rightMouseDragged,
  otherMouseDown,
  otherMouseUp,
  otherMouseDragged,
  mouseMoved,
  mouseEntered,
  mouseExited,
  scrollWheel,
  magnify,
  swipe,
  keyDown,
  keyUp,
  flagsChanged,
};

// Any one event on its way through the application: the record of its
// type is the one that holds it.
struct Event {
  EventType type = EventType::mouseMoved;
  MouseEvent mouse;
  ScrollEvent scroll;
  GestureEvent gesture;
  KeyEvent key;

  bool isMouse() const { return type < EventType::scrollWheel; }
  bool isGesture() const { return type == EventType::magnify || type == EventType::swipe; }
  bool isKey() const { return type >= EventType::keyDown; }
  uint32_t modifierFlags() const {
    if (isKey()) return key.modifierFlags;
    if (isGesture()) return gesture.modifierFlags;
    return type == EventType::scrollWheel ? scroll.modifierFlags : mouse.modifierFlags;
  }
  Point locationInWindow() const {
    if (isKey()) return {};
    if (isGesture()) return gesture.locationInWindow;
    return type == EventType::scrollWheel ? scroll.locationInWindow : mouse.locationInWindow;
  }
};

using EventMask = uint32_t;
constexpr EventMask eventMask(EventType type) { return EventMask(1) << unsigned(type); }
constexpr EventMask kEventMaskAny = ~EventMask(0);

}  // namespace orvane::platform
