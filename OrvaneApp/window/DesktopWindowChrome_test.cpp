/*
 * Checks a frame's way into the defaults and back, then the parser by a table of texts, then what
 * the desktop answers without a display. The stored key and text are spelled out, so a change of
 * format that would lose frames already saved fails here. The engine app is null because none of
 * the calls made here use it.
 */
#include "OrvaneApp/window/DesktopWindowChrome.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using Frame = TerminalSession::Frame;

TEST(DesktopWindowChrome, FramesAreKeptInTheDefaultsUnderTheirNames) {
  testing::TempFolder temp;
  auto defaults = platform::UserDefaults::open("frames", temp.path);
  DesktopWindowChrome chrome(nullptr, defaults);
  EXPECT_FALSE(chrome.savedFrame(TerminalWindow::kSavedFrameName));
  chrome.saveFrame(TerminalWindow::kSavedFrameName, Frame{120.4, -80, 900, 560, 2});
  // The position 120.4 is stored as 120, so the frame read back below has 120 too.
  EXPECT_EQ(defaults->string("NSWindow Frame OrvaneTerminal"), "120 -80 900 560 2");
  EXPECT_EQ(chrome.savedFrame(TerminalWindow::kSavedFrameName), (Frame{120, -80, 900, 560, 2}));
  EXPECT_FALSE(chrome.savedFrame("Other"));
  // A frame written by hand or by an older version that is no frame.
  defaults->set("NSWindow Frame Other", platform::DefaultsValue{std::string("10 20 0 40")});
  // All four numbers parse, but a width of 0 is refused.
  EXPECT_FALSE(chrome.savedFrame("Other"));
}

// An older version's four numbers are a frame of an unknown scale.
TEST(DesktopWindowChrome, FourNumbersWithASizeAndAScaleOrNoneAreAFrame) {
  // The refused rows include too few numbers, a scale of 0, a sixth number, a negative height, a
  // decimal comma and a value that is not finite.
  struct Case {
    const char* text;
    std::optional<Frame> frame;
  } cases[] = {
      {"1 2 3 4", Frame{1, 2, 3, 4}},
      {"-1.5 2 3 4", Frame{-1.5, 2, 3, 4}},
      {"1  2 3 4", Frame{1, 2, 3, 4}},
      {"1 2 3 4 1.5", Frame{1, 2, 3, 4, 1.5}},
      {"1 2 3", std::nullopt},
      {"1 2 3 4 0", std::nullopt},
      {"1 2 3 4 2 6", std::nullopt},
      {"1 2 3 -4", std::nullopt},
      {"1,5 2 3 4", std::nullopt},
      {"nan 2 3 4", std::nullopt},
      {"", std::nullopt},
  };
  // The text is printed on a failure, to tell which row it was.
  for (const Case& c : cases) EXPECT_EQ(DesktopWindowChrome::frameOfText(c.text), c.frame) << c.text;
}

TEST(DesktopWindowChrome, WithoutADisplayTheDesktopSaysZoomAndHasNoScreens) {
  testing::TempFolder temp;
  DesktopWindowChrome chrome(nullptr, platform::UserDefaults::open("frames", temp.path));
  EXPECT_EQ(chrome.doubleClickAction(), platform::TitlebarDoubleClick::zoom);
  EXPECT_TRUE(chrome.visibleScreenFrames().empty());
  using Action = platform::TitlebarDoubleClick;
  EXPECT_EQ(platform::titlebarDoubleClickAction("none"), Action::none);
  EXPECT_EQ(platform::titlebarDoubleClickAction("minimize"), Action::minimize);
  // Names other than "none" and "minimize" fall back to zoom, as does a null one.
  for (const char* other : {"toggle-maximize", "toggle-maximize-vertically", "lower", "menu", ""}) {
    EXPECT_EQ(platform::titlebarDoubleClickAction(other), Action::zoom) << other;
  }
  EXPECT_EQ(platform::titlebarDoubleClickAction(nullptr), Action::zoom);
}

}  // namespace
}  // namespace orvane
