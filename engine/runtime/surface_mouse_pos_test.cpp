/*
 * Drives a MouseSurface with pointer moves, keys, buttons and terminal output, then checks the
 * mouse state, the renderer state, the actions sent to the host and the bytes written to the
 * program. Several tests use the same line of text, in which the link covers columns 3 to 23, so
 * column 8 is on it while columns 1 and 26 are not.
 */
#include "engine/runtime/surface_mouse_pos.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "engine/input/trigger.h"
#include "engine/runtime/surface_mouse_test_util.h"

namespace plinket::runtime {
namespace {

constexpr uint32_t kShift = PLINKET_INPUT_MODS_SHIFT;
constexpr uint32_t kLinkMods = plinket::input::kModCommandClick;
constexpr uint32_t kPointerShape = 3;
constexpr uint32_t kTextShape = 8;

TEST(SurfaceMousePosTest, SubPixelMovesAreIgnored) {
  MouseSurface m;
  struct Case {
    double x;
    double y;
    bool processed;
  };
  // Scale 2: 0.4 points are 0.8 pixels.
  const Case cases[] = {
      {10, 10, true},  // the first move always counts
      {10.4, 10, false}, {10, 10.4, false}, {10.5, 10, true}, {10.5, 10.5, true}, {std::nan(""), 10.5, true},
  };
  // The cases share one surface and depend on their order, as each is measured from the last
  // accepted position: 10.4 is 0.8 pixels from 10 and dropped, then 10.5 is exactly 1 pixel from
  // 10 and counts.
  for (const Case& c : cases) {
    const float before_x = m.s.mouse.pointer_x;
    const float before_y = m.s.mouse.pointer_y;
    m.move_points(c.x, c.y);
    // NaN is unequal to any number, so the last case shows up as stored.
    const bool stored = m.s.mouse.pointer_x != before_x || m.s.mouse.pointer_y != before_y;
    EXPECT_EQ(stored, c.processed) << c.x << "," << c.y;
  }
}

TEST(SurfaceMousePosTest, HoverOverALinkSetsThePointerAndPreview) {
  struct Case {
    LinkPreviews previews;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      {LinkPreviews::true_, {"https://example.com/p", ""}},
      {LinkPreviews::osc8, {""}},
      {LinkPreviews::false_, {""}},
  };
  for (const Case& c : cases) {
    MouseSurface m(30, 4);
    // OSC 22 sets the terminal's own pointer shape to text, the shape expected back once the
    // pointer leaves the link.
    m.feed("\x1b]22;text\x1b\\go https://example.com/p ok");
    m.derived.link_previews = c.previews;
    m.move(1, 0, kLinkMods);
    EXPECT_TRUE(m.app.host.actions.empty());
    m.move(8, 0, kLinkMods);
    EXPECT_TRUE(m.s.mouse.over_link);
    ASSERT_TRUE(m.s.renderer_state.pointer);
    EXPECT_EQ(m.s.renderer_state.pointer->x, 8);
    m.move(9, 0, kLinkMods);  // still on the link: told again
    m.move(26, 0, kLinkMods);
    EXPECT_FALSE(m.s.mouse.over_link);
    EXPECT_EQ(m.shapes(), (std::vector<uint32_t>{kPointerShape, kPointerShape, kTextShape}));
    std::vector<std::string> urls = c.urls;
    // With previews on, both moves on the link send its URL, so it is expected twice before the
    // empty text that ends the preview. This link is matched in plain text, so the osc8 setting
    // previews nothing and only the empty text arrives.
    if (c.previews == LinkPreviews::true_) urls.insert(urls.begin(), "https://example.com/p");
    EXPECT_EQ(m.action_texts(PLINKET_ACTION_MOUSE_OVER_LINK), urls) << static_cast<int>(c.previews);
  }
}

TEST(SurfaceMousePosTest, TheLinksModifierKeyShowsTheLinkUnderAStillPointer) {
  MouseSurface m(30, 4);
  m.feed("\x1b]22;text\x1b\\go https://example.com/p ok");
  m.move(8, 0);
  EXPECT_FALSE(m.s.mouse.over_link) << "not without the modifier";
  const auto ctrl = [&](uint32_t action, uint32_t mods) {
    // Key events carry XKB keycodes, which are the evdev code plus 8: left ctrl is 29 + 8 = 37.
    plinket_surface_key(&m.s, {action, mods, 0, KEY_LEFTCTRL + 8, nullptr, 0, false});
  };
  ctrl(PLINKET_INPUT_ACTION_PRESS, kLinkMods);
  EXPECT_TRUE(m.s.mouse.over_link);
  ASSERT_TRUE(m.s.renderer_state.pointer);
  EXPECT_EQ(m.s.renderer_state.pointer->x, 8);
  ctrl(PLINKET_INPUT_ACTION_RELEASE, 0);
  EXPECT_FALSE(m.s.mouse.over_link);
  EXPECT_FALSE(m.s.renderer_state.pointer);
  // Only the first and last shapes are checked, so the test does not depend on how many times a
  // shape is sent in between.
  const std::vector<uint32_t> shapes = m.shapes();
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_EQ(shapes.front(), kPointerShape);
  EXPECT_EQ(shapes.back(), kTextShape);
}

TEST(SurfaceMousePosTest, LeavingTheSurfaceLeavesTheLink) {
  MouseSurface m(30, 4);
  m.feed("go https://example.com/p ok");
  m.move(8, 0, kLinkMods);
  ASSERT_TRUE(m.s.mouse.over_link);
  // A negative position is a leave. The preview must then end with an empty text, and link_cell
  // must be forgotten along with over_link.
  m.move_points(-1, -1, kLinkMods);
  EXPECT_FALSE(m.s.mouse.over_link);
  EXPECT_FALSE(m.s.renderer_state.pointer);
  EXPECT_FALSE(m.s.mouse.link_cell);
  EXPECT_EQ(m.action_texts(PLINKET_ACTION_MOUSE_OVER_LINK).back(), "");
}

TEST(SurfaceMousePosTest, MotionReportsToATrackingProgram) {
  struct Case {
    const char* name;
    uint32_t mods;
    bool left_down;
    std::string_view sent;
  };
  // In these SGR reports the first number adds 32 for motion, 3 for no button and 4 for shift, so
  // shift without a button gives 39. Positions count from 1, so column 3, row 1 is sent as 4;2.
  const Case cases[] = {
      {"no button", 0, false, "\x1b[<35;4;2M"},
      {"left held", 0, true, "\x1b[<32;4;2M"},
      // Shift not captured: still reported without a button, a selection
      // drag with one.
      {"shift, no button", kShift, false, "\x1b[<39;4;2M"},
      {"shift, left held", kShift, true, ""},
  };
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed("abcdef\x1b[?1003h\x1b[?1006h");
    // Puts the pointer in column 1 first; what this move writes is read and thrown away, so only
    // the move to column 3 is compared.
    m.move(1, 1, c.mods);
    // Set directly instead of through a press, so no button report mixes with the motion.
    if (c.left_down) m.s.mouse.buttons_pressed[1] = true;
    (void)m.ts.written();
    m.move(3, 1, c.mods);
    EXPECT_EQ(m.ts.written(), c.sent) << c.name;
  }
}

TEST(SurfaceMousePosTest, RendererSeesShiftOnlyWhenItIsNotTheProgramS) {
  MouseSurface m;
  // Caps Lock is not among the modifiers kept, so only shift arrives.
  surface_mods_changed(m.s, kShift | PLINKET_INPUT_MODS_CAPS);
  EXPECT_EQ(m.s.mouse.mods, kShift);
  EXPECT_EQ(m.s.renderer_state.mods, kShift);
  m.feed("\x1b[?1000h");
  // Ctrl is added because an unchanged set of modifiers returns early and would leave the
  // renderer's copy as it was. Tracking is now on and shift is not captured, so the renderer gets
  // ctrl alone.
  surface_mods_changed(m.s, kShift | PLINKET_INPUT_MODS_CTRL);
  EXPECT_EQ(m.s.renderer_state.mods, PLINKET_INPUT_MODS_CTRL);
}

TEST(SurfaceMousePosTest, AMoveShowsAHiddenPointer) {
  MouseSurface m;
  m.s.mouse.hidden = true;
  m.move(1, 1);
  EXPECT_FALSE(m.s.mouse.hidden);
  ASSERT_EQ(m.app.host.actions.size(), 1u);
  EXPECT_EQ(m.app.host.actions[0].action.tag, PLINKET_ACTION_MOUSE_VISIBILITY);
  EXPECT_EQ(m.app.host.actions[0].action.action.mouse_visibility, 0u);
}

TEST(SurfaceMousePosTest, CapturedWhileAnyTrackingModeIsOn) {
  MouseSurface m;
  EXPECT_FALSE(plinket_surface_mouse_captured(&m.s));
  // Turned off to show that capture follows the program's mode and not this setting.
  m.derived.mouse_reporting = false;
  for (std::string_view mode : {"\x1b[?9h", "\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h"}) {
    m.feed(mode);
    EXPECT_TRUE(plinket_surface_mouse_captured(&m.s)) << mode.substr(1);
  }
  // Only the last mode is reset, yet capture ends although the three before it never were: the
  // terminal keeps one current tracking mode, not a set of them.
  m.feed("\x1b[?1003l");
  EXPECT_FALSE(plinket_surface_mouse_captured(&m.s));
}

TEST(SurfaceMousePosTest, DeepPressSelectsTheWordAndEndsTheClick) {
  MouseSurface m(30, 4);
  m.feed("go https://example.com/p ok");
  m.move(5, 0, kLinkMods);
  m.button(true, PLINKET_MOUSE_LEFT, kLinkMods);
  ASSERT_TRUE(m.s.mouse.over_link);
  // A normal press must select nothing; only the deep stage does.
  plinket_surface_mouse_pressure(&m.s, PLINKET_MOUSE_PRESSURE_NORMAL, 0.5);
  EXPECT_EQ(m.selected(), "none");
  plinket_surface_mouse_pressure(&m.s, PLINKET_MOUSE_PRESSURE_DEEP, 1);
  // Column 5 lies in "https", and the word alone is selected although the link modifier is held. A
  // double click there would take the whole link.
  EXPECT_EQ(m.selected_text(), "https");
  // With the count back at 0 the release no longer completes a click, so the link under the
  // pointer is not opened.
  EXPECT_EQ(m.s.mouse.left_click_count, 0);
  EXPECT_FALSE(m.button(false, PLINKET_MOUSE_LEFT, kLinkMods));
  EXPECT_TRUE(m.action_texts(PLINKET_ACTION_OPEN_URL).empty());
  // An unknown stage is ignored, and the stage recorded before it stays.
  plinket_surface_mouse_pressure(&m.s, 7, 1);  // not a stage
  EXPECT_EQ(m.s.mouse.pressure_stage, PLINKET_MOUSE_PRESSURE_DEEP);
}

}  // namespace
}  // namespace plinket::runtime
