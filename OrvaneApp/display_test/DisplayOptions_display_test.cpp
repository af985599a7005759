// The desktop's display options as a running Orvane follows them: turning
// high contrast on in the desktop's settings (the settings portal, here a
// portal of the test's own on the session bus) raises the contrast the
// terminals draw faint text with.
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"

namespace orvane::testing {
namespace {

constexpr const char* kContrast = "org.gnome.desktop.a11y.interface";
constexpr const char* kHighContrast = "high-contrast";

TEST_F(OrvaneDisplay, HighContrastTurnedOnWhileRunningRaisesTheContrastOfFaintText) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.set(kContrast, kHighContrast, g_variant_new_boolean(false));
  constexpr unsigned long kBackground = 0x102030;
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--background=#102030\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Text of a contrast of about 2.7 to the background, alone on the
  // screen: the default minimum (1.1) keeps its colour, high contrast's
  // (3) turns it white.
  std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H\\e[38;2;80;96;112mOOOOOOOO'\n"
                                     ": >\"$HOME/shown\"\nexec sleep 600\n";
  x.type("bash $HOME/show.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  ASSERT_TRUE(x.settle(window));
  // The pixels of the terminal's area (its background's extent) near
  // white.
  const auto standingOut = [&] {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window);
    int left = size.width, top = size.height, right = 0, bottom = 0;
    for (int y = 0; y < size.height; ++y)
      for (int column = 0; column < size.width; ++column)
        if ((shown[size_t(y * size.width + column)] & 0xffffff) == kBackground) {
          left = std::min(left, column), right = std::max(right, column);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    size_t count = 0;
    for (int y = top; y <= bottom; ++y)
      for (int column = left; column <= right; ++column)
        count += XServer::distance(shown[size_t(y * size.width + column)], kBackground) > 400;
    return count;
  };
  const size_t before = standingOut();

  EXPECT_LT(before, 20u) << "the text is white already";
  portal.set(kContrast, kHighContrast, g_variant_new_boolean(true));
  size_t after = before;
  EXPECT_TRUE(waitFor([&] { return (after = standingOut()) > before + 50; }))
      << "before " << before << ", after " << after;
}

}  // namespace
}  // namespace orvane::testing
