// The minimal sidebar's rail as a user meets it: its first caret level
// with the first pane's card; pointing at a folded
// workspace's caret opens a panel of its panes beside the rail, which
// closes once the pointer has left both, and whose "+" opens a terminal
// in that workspace; and in Low Power Mode (the
// power-saver profile of a stand-in power-profiles-daemon on the test's
// bus, which the application takes for the system bus) a yellow tile at
// the rail's foot, whose click explains why the status marks stand still,
// until the sidebar hides.
// Its background's menu shows the user's chord beside "Hide Sidebar"; with
// the sidebar hidden, a right click on the canvas's edge where it was
// offers Show Sidebar; a pane button of the rail's panel drags its pane
// onto a terminal, which types the pane's identifier; its New Terminal
// opens a terminal in the panel's workspace; an Alt-click on a caret folds
// or unfolds every workspace; and a pane button's
// ring turns while its command runs and stands still once it has ended,
// asking for no more frames. In a dark window the rail's panels are dark.
#include <gio/gio.h>

#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"
#include "platform/iokit/PowerTestService.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class RailPanelsDisplay : public OrvaneDisplay {
 protected:
  // Waits as waitFor does, answering the bus for the stand-in services.
  static bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return waitFor(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return done();
        },
        limit);
  }

  // The first pop-up of the application, once one shows; none after 20 s.
  std::optional<::Window> shownPanel(pid_t pid) {
    std::optional<::Window> panel;
    waitFor([&] {
      const std::vector<::Window> shown = x.popUpWindows(pid);
      if (!shown.empty()) panel = shown.front();
      return panel.has_value();
    }, 20s);
    return panel;
  }

  // The rail's bare background, below its carets and above its foot; a
  // hidden rail leaves the terminal's there.
  unsigned long railGround(::Window window) {
    const std::vector<unsigned long> point = x.pixels(window, kRailWidth / 2, x.sizeOf(window).height * 3 / 4, 1, 1);
    return point.empty() ? 0 : point.front();
  }

  size_t darkPixels(::Window window) {
    const std::vector<unsigned long> shown = x.pixels(window);
    return size_t(std::count_if(shown.begin(), shown.end(), [](unsigned long p) {
      return std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 90;
    }));
  }

  // Points at the first workspace's caret and answers the panel of its
  // panes that opens beside the rail; none when no caret or panel shows.
  std::optional<::Window> firstCaretsPanel(const App& app, ::Window window) {
    std::optional<int> caret;
    if (!waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) return std::nullopt;
    x.pointerAt(window, kRailWidth / 2, *caret);
    return shownPanel(app.pid());
  }

  // An Alt-click on the caret at the height `caret`: it folds or unfolds
  // every workspace.
  void altClickCaret(::Window window, int caret) {
    x.pointerAt(window, kRailWidth / 2, caret);
    const KeyCode alt = XKeysymToKeycode(x.display, XK_Alt_L);
    XTestFakeKeyEvent(x.display, alt, True, CurrentTime);
    x.click(window, kRailWidth / 2, caret);
    XTestFakeKeyEvent(x.display, alt, False, CurrentTime);
    XSync(x.display, False);
  }

  // Pixels of a yellow mark (the tile's symbol) in the rail's foot.
  size_t yellowAtFoot(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    const int top = std::max(0, size.height - 80);
    const std::vector<unsigned long> foot = x.pixels(window, 0, top, kRailWidth, size.height - top);
    return size_t(std::count_if(foot.begin(), foot.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return r > 200 && g > 140 && b < 90;
    }));
  }
};

// The first caret stands level with the first pane's card beside it, not
// at the very top of the sidebar under the menu bar.
TEST_F(RailPanelsDisplay, TheFirstCaretStandsLevelWithTheFirstPanesCard) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  const XServer::Size size = x.sizeOf(window);
  const int middle = size.width / 2;
  const std::vector<unsigned long> column = x.pixels(window, middle, 0, 1, size.height);
  const std::vector<unsigned long> edge = x.pixels(window, 1, 0, 1, size.height);
  ASSERT_EQ(column.size(), size_t(size.height));
  ASSERT_EQ(edge.size(), size_t(size.height));
  // Below the menu bar's edge, a line across the window, the ground, then
  // the first card.
  int y = 0;
  while (y < size.height / 2 && XServer::distance(edge[size_t(y)], edge[0]) < 30) ++y;
  const unsigned long ground = column[size_t(y + 2)];
  // The navigator's strip first, then the terminal's card under it.
  const auto next = [&](int from, bool onGround) {
    while (from < size.height / 2 && (XServer::distance(column[size_t(from)], ground) < 12) == onGround) ++from;
    return from;
  };
  const int strip = next(y + 2, true);
  const int card = next(next(strip, false), true);
  // A caret is 26 points high, its mark in its middle.
  EXPECT_NEAR(*caret - 13, card, 2) << "the menu bar ends at " << y << ", the navigator starts at " << strip;
}

TEST_F(RailPanelsDisplay, PointingAtAFoldedCaretShowsItsPanesBesideTheRailUntilThePointerLeaves) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  ASSERT_TRUE(x.popUpWindows(app.pid()).empty());

  x.pointerAt(window, kRailWidth / 2, *caret);
  std::optional<::Window> strip = shownPanel(app.pid());
  ASSERT_TRUE(strip) << "no panel beside the caret";
  // Beside the rail, level with the caret, and showing the workspace's
  // panes: a button for the shell and "New Terminal", drawn on its sheet.
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, *strip, window, 0, 0, &left, &top, &child);
  EXPECT_GE(left, kRailWidth - 8);
  EXPECT_LT(left, kRailWidth + 40);
  const XServer::Size size = x.sizeOf(*strip);
  EXPECT_LE(top, *caret);
  EXPECT_GE(top + size.height, *caret);
  ASSERT_TRUE(waitFor([&] {
    const std::vector<unsigned long> shown = x.pixels(*strip);
    if (shown.empty()) return false;
    const unsigned long sheet = shown[size_t(size.height / 2 * size.width + 4)];
    return std::count_if(shown.begin(), shown.end(), [&](unsigned long p) { return XServer::distance(p, sheet) > 120; }) >
           40;
  }, 20s)) << "the panel shows nothing";

  // Away from both, it goes.
  x.pointerAt(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the panel stayed";

  // Back on the caret it comes again, and into the panel it stays.
  x.pointerAt(window, kRailWidth / 2, *caret);
  ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no panel the second time";
  strip = x.popUpWindows(app.pid()).front();
  x.pointerAt(*strip, 4, x.sizeOf(*strip).height / 2);
  x.pointerAt(*strip, x.sizeOf(*strip).width / 2, x.sizeOf(*strip).height / 2);
  // Longer than the grace before a strip closes.
  std::this_thread::sleep_for(600ms);
  EXPECT_FALSE(x.popUpWindows(app.pid()).empty()) << "the panel closed under the pointer";
}

// The "+" at the end of a folded workspace's strip opens a new terminal in
// that workspace, with the keys, though another workspace was selected.
TEST_F(RailPanelsDisplay, TheStripsPlusOpensATerminalInItsWorkspace) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty()) << "no shell answers";
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return (second = focusedShell()) != first && !second.empty(); }))
      << "no second workspace";

  // The first caret is the first workspace's.
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  x.pointerAt(window, kRailWidth / 2, *caret);
  std::optional<::Window> strip = shownPanel(app.pid());
  ASSERT_TRUE(strip) << "no strip beside the caret";
  // Into the panel, onto the "+" 10 points in from its right edge.
  const XServer::Size panel = x.sizeOf(*strip);
  x.pointerAt(*strip, 4, panel.height / 2);
  x.click(*strip, panel.width - 24, 22);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the strip stayed";

  x.focus(window);
  std::string made;
  ASSERT_TRUE(waitFor([&] {
    made = focusedShell();
    return !made.empty() && made != first && made != second;
  })) << "no new terminal has the keys: " << made;
  // It stands in the first workspace: the next workspace is the second.
  x.chord({XK_Control_L}, XK_Tab);
  EXPECT_EQ(focusedShell(), second) << "the new terminal opened outside the strip's workspace";
  x.chord({XK_Control_L, XK_Shift_L}, XK_Tab);
  EXPECT_EQ(focusedShell(), made);
}

// The selected workspace's caret, and once unfolded its focused pane's
// button, carry the accent bar at their left; the strip of a folded
// workspace names it, and a pane's card shows the pane's icon.
TEST_F(RailPanelsDisplay, TheRailMarksWhatIsSelectedAndItsPanelsShowWhatTheyStandFor) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  // The bar stands left of the button column, 10 points in from the
  // rail's right edge.
  const auto accentLeftOf = [&](int middle) {
    const std::vector<unsigned long> strip = x.pixels(window, 0, middle - 8, 9, 16);
    return std::count_if(strip.begin(), strip.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), b = int(p & 0xff);
      return b > 150 && b > r + 60;
    });
  };
  EXPECT_TRUE(waitFor([&] { return accentLeftOf(*caret) >= 6; })) << "no bar beside the selected workspace";

  x.pointerAt(window, kRailWidth / 2, *caret);
  std::optional<::Window> strip = shownPanel(app.pid());
  ASSERT_TRUE(strip) << "no strip beside the caret";
  // Its title stands at its left, before the pane buttons.
  const auto inked = [&](::Window in, int left, int top, int width, int height) {
    const std::vector<unsigned long> shown = x.pixels(in, left, top, width, height);
    const std::vector<unsigned long> all = x.pixels(in);
    if (shown.empty() || all.empty()) return 0L;
    const unsigned long sheet = all[size_t(x.sizeOf(in).height / 2 * x.sizeOf(in).width + 4)];
    return long(std::count_if(shown.begin(), shown.end(), [&](unsigned long p) { return XServer::distance(p, sheet) > 200; }));
  };
  EXPECT_TRUE(waitFor([&] { return inked(*strip, 10, 8, 50, 28) > 30; }, 20s)) << "the strip shows no title";

  // Alt-click unfolds every workspace, and the focused pane's button
  // stands under the caret with its bar.
  x.pointerAt(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s));
  altClickCaret(window, *caret);
  const int pane = *caret + 13 + 2 + 13;
  EXPECT_TRUE(waitFor([&] { return accentLeftOf(pane) >= 6; })) << "no bar beside the focused pane's button";

  // Its card shows the pane's icon at its top left.
  x.pointerAt(window, kRailWidth / 2, pane);
  const std::optional<::Window> card = shownPanel(app.pid());
  ASSERT_TRUE(card) << "no card beside the pane's button";
  EXPECT_TRUE(waitFor([&] { return inked(*card, 10, 10, 22, 22) > 60; }, 20s)) << "the card shows no icon";
}

// A pane's card beside its button lists what its terminal reports, a
// failed command's row led by a red dot, and stands alone: no tool tip
// repeats it over the card.
TEST_F(RailPanelsDisplay, APanesCardListsItsTerminalsFailureWithNoToolTipOverIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("sh -c ': >ran; exit 4'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ran"); })) << "no shell answers";
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  altClickCaret(window, *caret);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the strip stayed";

  // The dots of the card's rows stand 11 points in from its left edge.
  const auto redDots = [&](::Window card) {
    const std::vector<unsigned long> dots = x.pixels(card, 8, 0, 14, x.sizeOf(card).height);
    return std::count_if(dots.begin(), dots.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return r > 180 && g < 110 && b < 110;
    });
  };
  x.pointerAt(window, kRailWidth / 2, *caret + 13 + 2 + 13);
  std::optional<::Window> card;
  ASSERT_TRUE(waitFor([&] {
    for (::Window shown : x.popUpWindows(app.pid()))
      if (redDots(shown) >= 20) card = shown;
    return card.has_value();
  }, 20s)) << "no card beside the pane's button lists the failure";
  // A tool tip would show once the pointer has rested a moment.
  EXPECT_FALSE(waitFor([&] { return x.popUpWindows(app.pid()).size() > 1; }, 3s))
      << x.popUpWindows(app.pid()).size() << " pop-ups beside the pane's button";
}

TEST_F(RailPanelsDisplay, LowPowerModeShowsATileAtTheRailsFootThatExplainsItself) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("power-saver");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  App app(home, {{"DBUS_SYSTEM_BUS_ADDRESS", bus}});
  std::optional<::Window> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  const ::Window window = *shown;
  x.focus(window);
  ASSERT_TRUE(pumpUntil([&] { return yellowAtFoot(window) > 10; }, 30s)) << "no low-power tile at the rail's foot";

  // Its click shows the explanation beside it; a second click takes it away.
  const XServer::Size size = x.sizeOf(window);
  x.click(window, kRailWidth / 2, size.height - 12 - 13);
  ASSERT_TRUE(pumpUntil([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no explanation";
  const ::Window panel = x.popUpWindows(app.pid()).front();
  EXPECT_GE(x.sizeOf(panel).width, 200);
  // Its heading and paragraphs: lines of dark letters on the light sheet.
  EXPECT_TRUE(pumpUntil([&] { return darkPixels(panel) > 300; }, 20s))
      << "the explanation shows no text";
  x.click(window, kRailWidth / 2, size.height - 12 - 13);
  EXPECT_TRUE(pumpUntil([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the explanation stayed";
  // Hiding the sidebar takes an open explanation with it.
  x.click(window, kRailWidth / 2, size.height - 12 - 13);
  ASSERT_TRUE(pumpUntil([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no explanation again";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_l);
  EXPECT_TRUE(pumpUntil([&] { return yellowAtFoot(window) == 0; }, 30s)) << "the sidebar stayed";
  EXPECT_TRUE(pumpUntil([&] { return x.popUpWindows(app.pid()).empty(); }, 20s))
      << "the explanation outlived its sidebar";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(pumpUntil([&] { return yellowAtFoot(window) > 10; }, 30s)) << "the sidebar did not come back";

  // Leaving power saving takes the tile away.
  profiles.set(g_variant_new_string("balanced"));
  EXPECT_TRUE(pumpUntil([&] { return yellowAtFoot(window) == 0; }, 30s)) << "the tile stayed";
}

// In a dark window the panels beside the rail are dark as well: a folded
// workspace's panes, and the explanation of Low Power Mode, whose words
// stand out light from their sheet.
TEST_F(RailPanelsDisplay, InADarkWindowThePanelsBesideTheRailAreDark) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("power-saver");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  presetSettings(home, {"--window-theme=dark"});
  App app(home, {{"DBUS_SYSTEM_BUS_ADDRESS", bus}});
  std::optional<::Window> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  const ::Window window = *shown;
  x.focus(window);
  const auto darkSheet = [&](::Window panel) {
    const std::vector<unsigned long> sheet = x.pixels(panel, 4, x.sizeOf(panel).height / 2, 1, 1);
    if (sheet.empty()) return false;
    const unsigned long p = sheet.front();
    return std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 90;
  };

  std::optional<int> caret;
  ASSERT_TRUE(pumpUntil([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  x.pointerAt(window, kRailWidth / 2, *caret);
  ASSERT_TRUE(pumpUntil([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no panel beside the caret";
  const ::Window strip = x.popUpWindows(app.pid()).front();
  EXPECT_TRUE(pumpUntil([&] { return darkSheet(strip); }, 20s)) << "the panes' panel is light in a dark window";
  x.pointerAt(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2);
  ASSERT_TRUE(pumpUntil([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the panel stayed";

  ASSERT_TRUE(pumpUntil([&] { return yellowAtFoot(window) > 10; }, 30s)) << "no low-power tile at the rail's foot";
  x.click(window, kRailWidth / 2, x.sizeOf(window).height - 12 - 13);
  ASSERT_TRUE(pumpUntil([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no explanation";
  const ::Window panel = x.popUpWindows(app.pid()).front();
  EXPECT_TRUE(pumpUntil([&] { return darkSheet(panel); }, 20s)) << "the explanation is light in a dark window";
  const auto lightPixels = [&] {
    const std::vector<unsigned long> all = x.pixels(panel);
    return size_t(std::count_if(all.begin(), all.end(), [](unsigned long p) {
      return std::min({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) > 170;
    }));
  };
  EXPECT_TRUE(pumpUntil([&] { return lightPixels() > 300; }, 20s)) << "the explanation's words do not stand out";
}

TEST_F(RailPanelsDisplay, TheRailsMenuShowsTheSidebarsShortcutBesideHideSidebar) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Blank rail, clear of the carets at its top and the buttons at its foot.
  x.click(window, kRailWidth / 2, x.sizeOf(window).height / 2, 3);
  std::vector<int> lines;
  const std::optional<::Window> menu = x.menuOfLines(app.pid(), 3, lines);
  ASSERT_TRUE(menu) << "no menu of Full Sidebar, Minimal Sidebar and Hide Sidebar";
  // A chord is written at the right of its row.
  const auto marksAtRight = [&](int line) {
    const int width = x.sizeOf(*menu).width;
    const int from = width * 3 / 5, to = width - 24;
    const std::vector<unsigned long> row = x.pixels(*menu, from, line - 5, to - from, 11);
    return std::count_if(row.begin(), row.end(), [](unsigned long p) { return XServer::distance(p, 0xffffff) > 300; });
  };
  // On a busy machine the rows' texts may come a frame before the chord, and
  // the separator a frame later still, moving the last row down: the rows
  // are found again each time.
  EXPECT_TRUE(pumpUntil([&] { return x.menuOfLines(app.pid(), 3, lines) == menu && marksAtRight(lines[2]) > 10; },
                        20s))
      << "Hide Sidebar shows no chord";
  EXPECT_EQ(marksAtRight(lines[0]), 0) << "Full Sidebar shows a chord";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s));
}

TEST_F(RailPanelsDisplay, ARightClickOnTheHiddenSidebarsEdgeOffersShowSidebar) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return caretMiddle(window).has_value(); })) << "no rail";
  const unsigned long rail = railGround(window);
  // Hide Sidebar, from the rail's own menu. The menu may be gone before
  // its command has run: the rail shows when it has.
  x.click(window, kRailWidth / 2, x.sizeOf(window).height / 2, 3);
  std::vector<int> lines;
  std::optional<::Window> menu = x.menuOfLines(app.pid(), 3, lines);
  ASSERT_TRUE(menu) << "no menu on the rail";
  x.click(*menu, x.sizeOf(*menu).width / 2, lines[2]);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s));
  ASSERT_TRUE(waitFor([&] { return XServer::distance(railGround(window), rail) > 8; }, 20s))
      << "Hide Sidebar left the rail";

  // The canvas's chrome where the sidebar was: the strip left of the
  // panes, below the edge's handle, in the gap at the window's foot.
  x.click(window, 3, x.sizeOf(window).height - 4, 3);
  menu = x.menuOfLines(app.pid(), 1, lines);
  ASSERT_TRUE(menu) << "no menu on the canvas's chrome";
  x.click(*menu, x.sizeOf(*menu).width / 2, lines[0]);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s));
  ASSERT_TRUE(waitFor([&] { return XServer::distance(railGround(window), rail) <= 8; }, 20s))
      << "Show Sidebar did not bring the rail back";
  // The rail is back with its own menu, where the terminal's was.
  x.click(window, kRailWidth / 2, x.sizeOf(window).height / 2, 3);
  lines.clear();
  EXPECT_TRUE(x.menuOfLines(app.pid(), 3, lines)) << "the rail has not its own menu: " << menuSeen(lines);
  x.key(XK_Escape, false);
}

// A pane dragged from its button in the rail's panel onto a terminal types
// the pane's identifier there, as the list's rows do.
TEST_F(RailPanelsDisplay, ARailButtonDragsItsPaneOntoATerminalWhichTypesItsIdentifier) {
  // Under a window manager, which must not give the drag's picture the
  // keyboard and close the panel the drag started in.
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::remove(home / "id.txt");
  ASSERT_TRUE(runTyped("echo $ORVANE_TERMINAL_ID >$HOME/id.txt"));
  std::string id = readFile(home / "id.txt");
  ASSERT_EQ(id.size(), 33u) << id;
  id.pop_back();
  x.type("echo ");

  const std::optional<::Window> strip = firstCaretsPanel(app, window);
  ASSERT_TRUE(strip) << "no panel beside the caret";
  // Into the panel, onto the shell's button left of New Terminal.
  const XServer::Size panel = x.sizeOf(*strip);
  x.pointerAt(*strip, 4, panel.height / 2);
  x.pointerAt(*strip, panel.width - 54, panel.height / 2);
  x.button(1, true);
  const XServer::Size size = x.sizeOf(window);
  for (int step = 1; step <= 8; ++step) {
    x.pointerAt(*strip, panel.width - 54 + step * 10, panel.height / 2 + step * 20);
  }
  x.pointerAt(window, size.width / 2, size.height / 2);
  x.pointerAt(window, size.width / 2 + 2, size.height / 2);
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the panel stayed";

  x.focus(window);
  ASSERT_TRUE(runTyped(" >$HOME/dropped.txt"));
  EXPECT_EQ(readFile(home / "dropped.txt"), id + "\n") << "the drop typed something else";
}

// The New Terminal button of a folded workspace's panel, while another
// workspace is shown, goes back to that workspace and opens a terminal
// beside its shell there, which has the keys.
TEST_F(RailPanelsDisplay, AFoldedWorkspacesNewTerminalButtonOpensATerminalInThatWorkspace) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; })) << "no second workspace";

  const std::optional<::Window> strip = firstCaretsPanel(app, window);
  ASSERT_TRUE(strip) << "no panel beside the first workspace's caret";
  // Into the panel, then onto New Terminal at its right end.
  const XServer::Size panel = x.sizeOf(*strip);
  x.pointerAt(*strip, 4, panel.height / 2);
  x.click(*strip, panel.width - 24, panel.height / 2);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the panel stayed";

  std::string opened;
  ASSERT_TRUE(waitFor([&] {
    opened = focusedShell();
    return !opened.empty() && opened != first && opened != second;
  })) << "no new terminal has the keys";
  x.focus(window);
  ASSERT_TRUE(runTyped("echo opened"));
  ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
  EXPECT_EQ(app.waitForExit(), 0);
  const json saved = savedSessionIn(home);
  ASSERT_TRUE(saved.is_object());
  const json& workspaces = saved["groups"][0]["workspaces"];
  ASSERT_EQ(workspaces.size(), 2u) << saved.dump();
  EXPECT_EQ(workspaces[0]["canvas"]["columns"].size(), 2u) << workspaces[0].dump();
  EXPECT_EQ(workspaces[1]["canvas"]["columns"].size(), 1u) << workspaces[1].dump();
}

// An Alt-click on a workspace's caret unfolds every workspace with it when
// it was folded, and folds them all when it was not, as the saved session
// keeps them.
TEST_F(RailPanelsDisplay, AnAltClickOnACaretFoldsOrUnfoldsEveryWorkspace) {
  const auto collapsed = [&](size_t index) -> std::optional<bool> {
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return std::nullopt;
    const json& workspaces = session["groups"][0]["workspaces"];
    if (index >= workspaces.size()) return std::nullopt;
    return workspaces[index].value("sidebarCollapsed", true);
  };
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return collapsed(1).has_value(); })) << "no second workspace";
  ASSERT_EQ(collapsed(0), true);
  ASSERT_EQ(collapsed(1), true);
  const auto altClickFirstCaret = [&] {
    std::optional<int> caret;
    ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
    altClickCaret(window, *caret);
  };
  ASSERT_NO_FATAL_FAILURE(altClickFirstCaret());
  EXPECT_TRUE(waitFor([&] { return collapsed(0) == false && collapsed(1) == false; }))
      << "the Alt-click did not unfold both workspaces";
  ASSERT_NO_FATAL_FAILURE(altClickFirstCaret());
  EXPECT_TRUE(waitFor([&] { return collapsed(0) == true && collapsed(1) == true; }))
      << "the Alt-click did not fold both workspaces";
}

// The ring of a running command's pane button turns: its pixels differ
// between two reads a fraction of a second apart. Once the command ends
// and the ring's entrance is over, they stay as they are.
TEST_F(RailPanelsDisplay, APaneButtonsRingTurnsWhileItsCommandRunsAndThenStandsStill) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
  // Alt-click unfolds the workspace: the shell's button stands under the
  // caret.
  altClickCaret(window, *caret);
  const int pane = *caret + 13 + 2 + 13;
  x.pointerAt(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s));
  x.focus(window);
  const auto button = [&] { return x.pixels(window, 0, pane - 12, kRailWidth, 24); };
  const auto changesWithin = [&](std::chrono::milliseconds gap) {
    const std::vector<unsigned long> before = button();
    std::this_thread::sleep_for(gap);
    return button() != before;
  };

  // The application's processor time over three seconds.
  const auto busy = [&] {
    const double before = cpuSeconds(app.pid());
    std::this_thread::sleep_for(3s);
    return cpuSeconds(app.pid()) - before;
  };
  const double idleBusy = busy();

  fs::remove(home / "stop");
  const std::vector<unsigned long> idle = button();
  x.type("while [ ! -e \"$HOME/stop\" ]; do sleep 0.05; done; echo ended >\"$HOME/ended\"\n");
  ASSERT_TRUE(waitFor([&] { return button() != idle; }, 30s)) << "the running command's button shows no ring";
  // Not once, as a ring that appears would: again and again.
  EXPECT_TRUE(waitFor([&] { return changesWithin(120ms) && changesWithin(120ms) && changesWithin(120ms); }, 30s))
      << "the running command's ring stands still";
  const double turningBusy = busy();

  std::ofstream(home / "stop") << "";
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ended"); }, 30s)) << "the command did not end";
  EXPECT_TRUE(waitFor([&] { return !changesWithin(600ms); }, 30s)) << "the ring kept moving after its command";
  EXPECT_FALSE(changesWithin(1000ms)) << "the ring moved again after it had come to rest";
  // Nor does it ask for frames that draw it the same again: the
  // application takes less time than while the ring turned, no more than
  // before the command.
  const double restingBusy = busy();
  EXPECT_LT(restingBusy, turningBusy / 2) << "the resting ring still takes frames";
  EXPECT_LE(restingBusy, idleBusy + 0.05) << "the resting ring still takes frames";
}

}  // namespace
}  // namespace orvane::testing
