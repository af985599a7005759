// The alert a link in a terminal's output brings up belongs to the window
// of that terminal, whichever window has the keyboard, or none: the
// desktop keeps it over that window, and GTK has a parent to map it on.
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class LinkAlertDisplay : public OrvaneDisplay {
 protected:
  // The window a window belongs to (WM_TRANSIENT_FOR), or none.
  ::Window transientFor(::Window window) {
    ::Window parent = 0;
    return XGetTransientForHint(x.display, window, &parent) ? parent : 0;
  }

  // The one window of the process that is not among `known`, once there is one.
  std::optional<::Window> newWindow(pid_t pid, const std::vector<::Window>& known) {
    std::optional<::Window> found;
    waitFor([&] {
      for (::Window window : x.windowsOf(pid))
        if (std::find(known.begin(), known.end(), window) == known.end()) found = window;
      return found.has_value();
    }, 20s);
    return found;
  }
};

TEST_F(LinkAlertDisplay, ALinksAlertBelongsToTheWindowOfItsTerminal) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const std::optional<CellGrid> cells = measureCells(x, first);
  ASSERT_TRUE(cells) << "the cells could not be measured";
  // A mail hyperlink with no address, which the alert refuses, on row 8.
  x.type("clear; printf '\\e[8;1H\\e]8;;mailto:\\e\\\\mail me\\e]8;;\\e\\\\\\n'; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, first));
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  const std::optional<::Window> second = newWindow(app.pid(), {first});
  ASSERT_TRUE(second && x.settle(*second)) << "no second window";
  // The new window opened over the first; no window manager here raises
  // the first for the pointer.
  XRaiseWindow(x.display, first);
  XSync(x.display, False);
  ASSERT_TRUE(x.settle(first));

  struct Case {
    const char* keyboard;
    ::Window focus;
  };
  for (const Case& c : {Case{"the other window", *second}, Case{"no window", None}}) {
    x.focus(c.focus);
    ASSERT_TRUE(waitFor([&] { return !x.focusIsIn(first); })) << c.keyboard;
    // The window without the keyboard hears of Ctrl from the click itself.
    const auto [linkX, linkY] = cells->at(2, 7);
    moveTo(x, linkX, linkY);
    holdKey(x, XK_Control_L, true);
    XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
    holdKey(x, XK_Control_L, false);
    const std::optional<::Window> alert = newWindow(app.pid(), {first, *second});
    ASSERT_TRUE(alert) << c.keyboard << ": the link asked nothing";
    EXPECT_EQ(transientFor(*alert), first) << "with the keyboard in " << c.keyboard;
    ASSERT_TRUE(x.settle(*alert));
    x.focus(*alert);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "the alert stayed";
  }
}

}  // namespace
}  // namespace orvane::testing
