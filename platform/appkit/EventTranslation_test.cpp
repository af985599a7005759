/*
 * Runs tables of GDK input through the translation and compares each row with the expected result.
 * Most rows stand alone, since the functions they call keep no state. The wheel and click tests
 * instead send all their rows through one object, so there the order of rows is part of the test
 * and a new row changes what the later ones should give.
 */
#include "platform/appkit/EventTranslation.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

// The masks are plain unsigned numbers, so that a row can join several, and are cast back for the
// call.
TEST(EventTranslation, ModifiersMapSuperToCommandAndAltToOption) {
  struct Case {
    unsigned state;
    uint32_t flags;
  } cases[] = {
      {0, 0},
      {GDK_SUPER_MASK, kModifierCommand},
      {GDK_ALT_MASK, kModifierOption},
      {GDK_SHIFT_MASK | GDK_CONTROL_MASK, kModifierShift | kModifierControl},
      {GDK_LOCK_MASK, kModifierCapsLock},
      // Mouse buttons held and Meta (an X11 alias of Alt or Super) add nothing.
      {GDK_BUTTON1_MASK | GDK_META_MASK, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(eventModifierFlags(GdkModifierType(c.state)), c.flags) << c.state;
}

// The rows cover press and release: letting go of Super clears its bit and leaves Shift standing.
// Caps Lock returns the state as it came, whichever way the key goes.
TEST(EventTranslation, AModifierKeyChangesTheStateItsEventCarries) {
  struct Case {
    unsigned before;
    unsigned keyval;
    bool pressed;
    unsigned after;
  } cases[] = {
      {0, GDK_KEY_Super_L, true, GDK_SUPER_MASK},
      {GDK_SUPER_MASK | GDK_SHIFT_MASK, GDK_KEY_Super_R, false, GDK_SHIFT_MASK},
      {GDK_CONTROL_MASK, GDK_KEY_Shift_R, true, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {0, GDK_KEY_Alt_L, true, GDK_ALT_MASK},
      {GDK_CONTROL_MASK, GDK_KEY_Control_L, false, 0},
      {GDK_LOCK_MASK, GDK_KEY_Caps_Lock, true, GDK_LOCK_MASK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unsigned(eventStateAfterModifierKey(GdkModifierType(c.before), c.keyval, c.pressed)), c.after)
        << c.keyval << " " << c.pressed;
  }
}

// GDK counts the middle button as 2 and the right one as 3, while the tree has right as 1 and
// middle as 2, so these two rows catch a plain subtraction of one.
TEST(EventTranslation, ButtonsAndPoints) {
  struct Case {
    unsigned gdk;
    MouseButton button;
    int number;
  } cases[] = {{1, MouseButton::left, 0}, {3, MouseButton::right, 1}, {2, MouseButton::other, 2},
               {8, MouseButton::other, 3}, {9, MouseButton::other, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(eventMouseButton(c.gdk), c.button) << c.gdk;
    EXPECT_EQ(eventButtonNumber(c.gdk), c.number) << c.gdk;
  }
  // The top-left corner of a 300-high widget is the window's (0, 300).
  EXPECT_EQ(eventWindowPoint(0, 0, 300), (Point{0, 300}));
  // Ten units above the bottom edge: 300 - 290 = 10, with x untouched.
  EXPECT_EQ(eventWindowPoint(10, 290, 300), (Point{10, 10}));
}

TEST(EventTranslation, ScrollDeltasTurnAroundAndKeepTheirPrecision) {
  const ScrollDeltas wheelDown = eventScrollDeltas(0, 1, GDK_SCROLL_UNIT_WHEEL);
  EXPECT_EQ(wheelDown.y, -1);
  EXPECT_EQ(wheelDown.x, 0);
  // Minus zero compares equal to zero, so the check above cannot see it and the sign bit is asked
  // for on its own.
  EXPECT_FALSE(std::signbit(wheelDown.x));
  EXPECT_FALSE(wheelDown.precise);
  const ScrollDeltas touchpad = eventScrollDeltas(-2.5, -7.25, GDK_SCROLL_UNIT_SURFACE);
  EXPECT_EQ(touchpad.x, 2.5);
  EXPECT_EQ(touchpad.y, 7.25);
  EXPECT_TRUE(touchpad.precise);
}

TEST(EventTranslation, FractionsOfADetentAddUpToWholeOnes) {
  // Each event's deltas and the detents it steps, none while less than one.
  struct Case {
    double dx, dy;
    std::optional<std::pair<double, double>> steps;
  };
  const Case cases[] = {
      {0, 1, std::pair{0.0, 1.0}},       // a plain wheel's notch
      {0, 0.25, std::nullopt},           // a high-resolution wheel
      {0, 0.25, std::nullopt},           //
      {0, 0.5, std::pair{0.0, 1.0}},     // makes one
      {0, 2.75, std::pair{0.0, 2.0}},    // keeps three quarters
      {0, -0.5, std::nullopt},           // turning back drops them
      {0, -0.5, std::pair{0.0, -1.0}},   //
      {0.6, 0, std::nullopt},            // sideways on its own
      {0.6, 0.3, std::pair{1.0, 0.0}},   //
      {0, 0, std::pair{0.0, 0.0}},       // a stop still passes
  };
  // Shared by all rows. After 2.75 it keeps 0.75, which the first -0.5 drops, so the second one
  // completes -1. Sideways, 0.6 twice makes 1.2, which steps 1 while the 0.3 of the other axis is
  // only kept.
  WheelDetents wheel;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Labelled by index, as several rows have the same deltas.
    EXPECT_EQ(wheel.add(cases[i].dx, cases[i].dy), cases[i].steps) << i;
  }
}

// Control with space must give one zero byte, written with a length because a plain literal would
// end at it and compare as empty, which is what F1 and Shift give. The é rows show that Control
// leaves characters beyond ASCII alone.
TEST(EventTranslation, KeyTextAppliesControlAndNamesTheKeysWithoutACharacter) {
  struct Case {
    unsigned keyval;
    unsigned state;
    std::string text;
  } cases[] = {
      {GDK_KEY_a, 0, "a"},
      {GDK_KEY_A, GDK_SHIFT_MASK, "A"},
      {GDK_KEY_c, GDK_CONTROL_MASK, "\x03"},
      {GDK_KEY_bracketleft, GDK_CONTROL_MASK, "\x1b"},
      {GDK_KEY_space, GDK_CONTROL_MASK, std::string(1, '\0')},
      {GDK_KEY_Return, 0, "\r"},
      {GDK_KEY_KP_Enter, 0, "\r"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "\t"},
      {GDK_KEY_BackSpace, 0, "\x7f"},
      {GDK_KEY_Escape, 0, "\x1b"},
      {GDK_KEY_eacute, 0, "\xc3\xa9"},
      {GDK_KEY_eacute, GDK_CONTROL_MASK, "\xc3\xa9"},
      {GDK_KEY_F1, 0, ""},
      {GDK_KEY_Shift_L, GDK_SHIFT_MASK, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eventKeyText(c.keyval, GdkModifierType(c.state)), c.text) << c.keyval;
}

// The third press comes 700 ms after the first but 400 after the second, and still counts. The
// fourth is 401 ms late, and the fifth is 6 pixels away where 5 are allowed. In the last row 2200
// - 2300 wraps to 4294967196, far beyond the interval.
TEST(EventTranslation, ClicksCountWithinTheDesktopsTimeAndDistance) {
  struct Press {
    unsigned button;
    Point at;
    uint32_t timeMs;
    int count;
  } presses[] = {
      {1, {10, 10}, 1000, 1},
      {1, {12, 9}, 1300, 2},   // within 400 ms and 5 px
      {1, {12, 9}, 1700, 3},   // 400 ms is still in time
      {1, {12, 9}, 2101, 1},   // too late
      {1, {18, 9}, 2200, 1},   // too far
      {3, {18, 9}, 2300, 1},   // another button
      {3, {18, 9}, 2200, 1},   // time going back is no series
  };
  ClickCounter counter;
  for (const Press& p : presses) EXPECT_EQ(counter.press(p.button, p.at, p.timeMs, 400, 5), p.count) << p.timeMs;
}

}  // namespace
}  // namespace orvane::platform
