/*
 * Checks static functions of the view, so the tests need no inspector, device or window: the time
 * at which the next frame is due, and the translation of key codes, button numbers and modifier
 * flags into the engine's values.
 */
#include "OrvaneApp/terminal/TerminalInspectorView.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include "platform/appkit/Event.h"

namespace orvane {
namespace {

using std::chrono::milliseconds;

// A frame quicker than the interval waits out the rest of it; a slower one
// leaves the main thread as long again before the next.
TEST(TerminalInspectorView, PacesItsFramesSoThatSlowOnesLeaveTheMainThreadTime) {
  const platform::DispatchInstant start = milliseconds(1000);
  // The expectation below is an exact equality, so this interval is cut to whole nanoseconds: 1e9
  // / 30 becomes 33,333,333.
  const auto interval = std::chrono::nanoseconds(int64_t(1e9 / TerminalInspectorView::kFramesPerSecond));
  EXPECT_EQ(TerminalInspectorView::nextFrame(start, start + milliseconds(5)), start + interval);
  EXPECT_EQ(TerminalInspectorView::nextFrame(start, start + milliseconds(50)), start + milliseconds(100));
}

TEST(TerminalInspectorView, GivesTheEngineThePhysicalKeysButtonsAndModifiers) {
  // XKB key codes are the evdev codes plus 8. The last case, 3, lies below that offset and so
  // stands for no evdev key, which must give none and not wrap around.
  constexpr uint16_t kXkb = 8;
  struct KeyCase {
    uint16_t keyCode;
    std::optional<uint32_t> engine;
  };
  for (const KeyCase& c : {KeyCase{KEY_A + kXkb, 20}, KeyCase{KEY_ESC + kXkb, 120}, KeyCase{KEY_ENTER + kXkb, 58},
                           KeyCase{KEY_LEFTSHIFT + kXkb, 61}, KeyCase{KEY_F12 + kXkb, 132},
                           KeyCase{KEY_POWER + kXkb, std::nullopt}, KeyCase{3, std::nullopt}}) {
    EXPECT_EQ(TerminalInspectorView::engineKey(c.keyCode), c.engine) << c.keyCode;
  }
  EXPECT_EQ(TerminalInspectorView::engineButton(0), PLINKET_MOUSE_LEFT);
  // Buttons from 3 on continue at the engine's eighth button, so 10 reaches the eleventh, the last
  // one mapped; 11 and -1 check both ends of the range.
  EXPECT_EQ(TerminalInspectorView::engineButton(3), PLINKET_MOUSE_EIGHT);
  EXPECT_EQ(TerminalInspectorView::engineButton(10), PLINKET_MOUSE_ELEVEN);
  EXPECT_EQ(TerminalInspectorView::engineButton(11), std::nullopt);
  EXPECT_EQ(TerminalInspectorView::engineButton(-1), std::nullopt);
  EXPECT_EQ(TerminalInspectorView::engineMods(platform::kModifierShift | platform::kModifierCommand),
            uint32_t(PLINKET_INPUT_MODS_SHIFT | PLINKET_INPUT_MODS_SUPER));
}

}  // namespace
}  // namespace orvane
