// The alert a link in a terminal's output brings up belongs to the window
// of that terminal, whichever window has the keyboard, or none: the
// desktop keeps it over that window, and GTK has a parent to map it on.
// So do the alert of a terminal that cannot start and the question a
// busy window's closing asks, which counts that window's programs alone
// where the quit question counts every window's.
#include <sys/resource.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

bool runs(pid_t app, std::string_view command) { return !runningBelow(app, command).empty(); }

using namespace std::string_view_literals;

template <class Base>
class BusyWindowDisplay : public Base {
 protected:
  // The started window with a program running in it, and a second, idle
  // window that has the keys; 0 for the second when one failed.
  std::pair<::Window, ::Window> busyAndIdleWindows(App& app) {
    const ::Window first = this->start(app);
    if (first == 0 || !settledTopText(this->x, first)) return {first, 0};
    this->x.type("sleep 600\n");
    EXPECT_TRUE(waitFor([&] { return runs(app.pid(), "sleep\0" "600\0"sv); })) << "the program did not start";
    EXPECT_TRUE(this->commandsRunning(1)) << this->terminalList();
    const ::Window second = this->openWindow(app, 20s);
    if (second == 0 || !this->x.settle(second)) return {first, 0};
    this->x.focus(second);
    return {first, waitFor([&] { return this->x.focusIsIn(second); }) ? second : 0};
  }
};

class LinkAlertDisplay : public BusyWindowDisplay<OrvaneDisplay> {};
// The questions read and answered through the accessibility bus.
class CloseQuestionDisplay : public BusyWindowDisplay<AutomationSettingsDisplay> {};

TEST_F(LinkAlertDisplay, ALinksAlertBelongsToTheWindowOfItsTerminal) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const std::optional<CellGrid> cells = measureCells(x, first);
  ASSERT_TRUE(cells) << "the cells could not be measured";
  // A mail hyperlink with no address, which the alert refuses, on row 8.
  x.type("clear; printf '\\e[8;1H\\e]8;;mailto:\\e\\\\mail me\\e]8;;\\e\\\\\\n'; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, first));
  const ::Window second = openWindow(app, 20s);
  ASSERT_TRUE(second != 0 && x.settle(second)) << "no second window";
  // The new window opened over the first; no window manager here raises
  // the first for the pointer.
  XRaiseWindow(x.display, first);
  XSync(x.display, False);
  ASSERT_TRUE(x.settle(first));

  struct Case {
    const char* keyboard;
    ::Window focus;
  };
  for (const Case& c : {Case{"the other window", second}, Case{"no window", None}}) {
    x.focus(c.focus);
    ASSERT_TRUE(waitFor([&] { return !x.focusIsIn(first); })) << c.keyboard;
    // The window without the keyboard hears of Ctrl from the click itself.
    const auto [linkX, linkY] = cells->at(2, 7);
    moveTo(x, linkX, linkY);
    holdKey(x, XK_Control_L, true);
    XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
    holdKey(x, XK_Control_L, false);
    const std::optional<::Window> alert = windowBesides(app.pid(), {first, second}, 20s);
    ASSERT_TRUE(alert) << c.keyboard << ": the link asked nothing";
    EXPECT_EQ(x.transientFor(*alert), first) << "with the keyboard in " << c.keyboard;
    ASSERT_TRUE(x.settle(*alert));
    x.focus(*alert);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "the alert stayed";
  }
}

// A window closed while another has the keyboard, a program still running
// in it: the question is about that window and stands over it, and Cancel
// keeps it.
TEST_F(LinkAlertDisplay, ClosingABusyWindowThatHasNotTheKeyboardAsksOverThatWindow) {
  App app(home);
  const auto [first, second] = busyAndIdleWindows(app);
  ASSERT_TRUE(first != 0 && second != 0) << "no busy window beside an idle one";

  x.closeWindow(first);
  const std::optional<::Window> question = windowBesides(app.pid(), {first, second}, 20s);
  ASSERT_TRUE(question) << "closing asked nothing";
  EXPECT_EQ(x.transientFor(*question), first);
  ASSERT_TRUE(x.settle(*question));
  x.focus(*question);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "cancelled, the window went";
}

// A program runs in the first of two windows only. Quitting from the
// second asks about it; closing the idle second window asks nothing;
// closing the first asks about its program, and Cancel keeps it.
TEST_F(CloseQuestionDisplay, TheCloseQuestionCountsTheWindowsOwnProgramsAndTheQuitQuestionEveryWindows) {
  App app(home, environment());
  const auto [first, second] = busyAndIdleWindows(app);
  ASSERT_TRUE(first != 0 && second != 0) << "no busy window beside an idle one";

  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  treeWith(app, {"dialog\tQuit Orvane?", "label\tA process is still running in a terminal."});
  ASSERT_TRUE(press(app, "Cancel"));
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "the question stayed";

  x.closeWindow(second);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{first}; }, 20s))
      << "the idle window did not close at once";

  x.closeWindow(first);
  treeWith(app, {"dialog\tClose this window?", "label\tA process is still running in a terminal."});
  ASSERT_TRUE(press(app, "Cancel"));
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{first}; }, 20s))
      << "cancelled, the window went";
  EXPECT_TRUE(runs(app.pid(), "sleep\0" "600\0"sv)) << "the program was stopped";
}

// Close Window on a window whose program runs asks once, in the words for
// closing terminals: Cancel keeps the window and its program, Allow closes
// it without a second question and ends the program, and Undo Close brings
// the window back with its own terminal.
TEST_F(CloseQuestionDisplay, CloseWindowAsksOnceAndUndoCloseBringsTheWindowBack) {
  App app(home, environment());
  const auto [first, second] = busyAndIdleWindows(app);
  ASSERT_TRUE(first != 0 && second != 0) << "no busy window beside an idle one";
  const auto shown = [&] {
    std::vector<::Window> windows = x.windowsOf(app.pid());
    std::sort(windows.begin(), windows.end());
    return windows;
  };
  const std::vector<::Window> both = shown();
  // The busy terminal as its program's environment names it.
  std::string busy;
  for (const pid_t pid : runningBelow(app.pid(), "sleep\0" "600\0"sv)) {
    std::istringstream environ(readFile("/proc/" + std::to_string(pid) + "/environ"));
    for (std::string variable; std::getline(environ, variable, '\0');)
      if (variable.starts_with("ORVANE_TERMINAL_ID=")) busy = variable.substr(variable.find('=') + 1);
  }
  ASSERT_FALSE(busy.empty()) << "no program names its terminal";

  const auto closeWindowChord = [&] {
    x.focus(first);
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(first); })) << "the busy window has not the keys";
    x.chord({XK_Control_L, XK_Alt_L}, XK_w);
  };
  closeWindowChord();
  treeWith(app, {"dialog\tClose these terminals?", "label\tA process is still running in one or more terminals."});
  ASSERT_TRUE(press(app, "Cancel"));
  ASSERT_TRUE(waitFor([&] { return shown() == both; }, 20s))
      << "cancelled, the window went: " << ::testing::PrintToString(shown()) << " of "
      << ::testing::PrintToString(both);
  EXPECT_TRUE(runs(app.pid(), "sleep\0" "600\0"sv)) << "the program was stopped";

  closeWindowChord();
  treeWith(app, {"dialog\tClose these terminals?"});
  ASSERT_TRUE(press(app, "Allow"));
  // Gone, and no other question stands in its place.
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{second}; }, 20s))
      << "the window stayed, or another question came";
  EXPECT_TRUE(waitFor([&] { return !runs(app.pid(), "sleep\0" "600\0"sv); })) << "the program runs on";

  x.focus(second);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(second); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  const std::optional<::Window> back = windowBesides(app.pid(), {second}, 20s);
  ASSERT_TRUE(back) << "the window did not come back";
  ASSERT_TRUE(x.settle(*back));
  x.focus(*back);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(*back); }));
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/back.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "back.txt") == busy + "\n"; }))
      << "the window came back with " << readFile(home / "back.txt") << " for " << busy;
}

// The process runs out of file descriptors while a new window makes its
// terminal: the terminal has no pseudo-terminal to start on. The keyboard
// is still in the first window as the terminal fails; the alert is about
// the new window's terminal and belongs to that window, and once it is
// dismissed that window goes while the first terminal keeps running.
TEST_F(LinkAlertDisplay, ATerminalThatCannotStartIsReportedOverItsOwnWindow) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(settledTopText(x, first));

  // The lowest descriptor number free now as the limit: no new one opens.
  std::set<int> open;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(app.pid()) + "/fd"))
    open.insert(std::stoi(entry.path().filename().string()));
  int lowestFree = 0;
  while (open.contains(lowestFree)) ++lowestFree;
  rlimit before{};
  ASSERT_EQ(prlimit(app.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
  const rlimit exhausted{static_cast<rlim_t>(lowestFree), before.rlim_max};
  ASSERT_EQ(prlimit(app.pid(), RLIMIT_NOFILE, &exhausted, nullptr), 0);

  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  std::optional<::Window> second, alert;
  const bool both = waitFor([&] {
    for (::Window window : x.windowsOf(app.pid())) {
      if (window == first) continue;
      if (x.titleOf(window) == "Unable to create terminal") {
        alert = window;
      } else {
        second = window;
      }
    }
    return second && alert;
  }, 20s);
  ASSERT_EQ(prlimit(app.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
  ASSERT_TRUE(both) << "the new window " << (second ? "asked nothing" : "did not open");
  EXPECT_EQ(x.transientFor(*alert), *second);

  ASSERT_TRUE(x.settle(*alert));
  x.focus(*alert);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{first}; }, 20s))
      << "the window of the terminal that could not start stayed";
  x.focus(first);
  x.type("echo running >$HOME/running.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "running.txt") == "running\n"; }))
      << "the first terminal stopped";
}

}  // namespace
}  // namespace orvane::testing
