// The terminal inspector as a user meets it: the View menu or its key opens
// a window of its own for the focused terminal, titled after the pane, in
// which the inspector's panels are drawn; its Terminal IO panel shows the
// sequences a program sends, and copies their list; the same key, or the
// terminal's end, closes it again.
#include "OrvaneApp/display_test/OtherProgram_test_util.h"

namespace orvane::testing {
namespace {

class InspectorDisplay : public OrvaneDisplay {
 protected:
  std::optional<::Window> inspectorOf(pid_t pid) {
    for (::Window window : x.windowsOf(pid))
      if (x.titleOf(window).starts_with("Terminal Inspector \u2014 ")) return window;
    return std::nullopt;
  }

  // The inspector of the focused terminal, opened with the engine's key,
  // once it has drawn its panels.
  ::Window openWithKey(App& app) {
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
    return drawnInspector(app);
  }

  ::Window drawnInspector(App& app) {
    std::optional<::Window> inspector;
    EXPECT_TRUE(waitFor([&] { return (inspector = inspectorOf(app.pid())).has_value(); }, 30s))
        << "no inspector window appeared";
    if (!inspector) return 0;
    // The panels' tabs along the top, where the terminal's window showed
    // before the inspector drew, and their text.
    int row = 0;
    EXPECT_TRUE(waitFor([&] { return tabs(*inspector, row).size() >= 5 && x.markedPixels(*inspector) > 200; }, 30s))
        << "nothing was drawn";
    return *inspector;
  }

  // Terminal, Surface, Keyboard, Terminal IO and Renderer, and the row
  // they were found on.
  std::vector<int> tabs(::Window inspector, int& y) {
    std::vector<int> found = controlsRow(inspector, 0, 5, y);
    if (y >= x.sizeOf(inspector).height / 8) return {};
    return found;
  }

  // The middles of the controls along a row that stand apart from the
  // window's background at its right edge: tabs, or buttons.
  std::vector<int> controlsAt(::Window window, int y) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> row = x.pixels(window, 0, y, size.width, 1);
    if (row.empty()) return {};
    const unsigned long background = row[size_t(size.width - 3)];
    // Inside the window's one-pixel frame.
    std::vector<bool> marked(row.size());
    for (size_t i = 2; i + 2 < row.size(); ++i) marked[i] = XServer::distance(row[i], background) > 60;
    return XServer::runMiddles(marked, 3);
  }
  // The first row from `from` down with at least `count` controls.
  std::vector<int> controlsRow(::Window window, int from, size_t count, int& y) {
    for (y = from; y < x.sizeOf(window).height / 2; ++y) {
      std::vector<int> controls = controlsAt(window, y);
      if (controls.size() >= count) return controls;
    }
    return {};
  }
};

TEST_F(InspectorDisplay, TheViewMenuOpensItAndItListsTheSequencesAProgramSent) {
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);

  // View is the fourth title; Terminal Inspector its third line.
  std::vector<int> titles;
  ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(terminal)).size() >= 4; })) << titles.size();
  x.click(terminal, titles[3], 12);
  std::vector<::Window> menus;
  ASSERT_TRUE(waitFor([&] { return (menus = x.popUpWindows(app.pid())).size() == 1; }, 20s)) << "no menu opened";
  std::vector<int> lines;
  ASSERT_TRUE(waitFor([&] { return (lines = x.menuRows(menus[0])).size() >= 3; }, 20s)) << lines.size();
  x.click(menus[0], x.sizeOf(menus[0]).width / 3, lines[2]);
  const ::Window inspector = drawnInspector(app);
  ASSERT_NE(inspector, 0u);
  EXPECT_EQ(x.titleOf(inspector), "Terminal Inspector \u2014 ~");
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s));

  // Terminal IO is the fourth of the panels' tabs.
  int tabRow = 0;
  const std::vector<int> tab = tabs(inspector, tabRow);
  ASSERT_GE(tab.size(), 5u);
  x.click(inspector, tab[3], tabRow + 8);
  ASSERT_TRUE(x.settle(inspector));
  const std::vector<unsigned long> before = x.pixels(inspector);

  x.focus(terminal);
  ASSERT_TRUE(runTyped("printf '\\e[1;38;5;196mred\\e[0m\\e]2;inspected\\a\\n'"));
  EXPECT_TRUE(waitFor([&] { return x.pixels(inspector) != before; })) << "the panel did not change";
  ASSERT_TRUE(x.settle(inspector));
  EXPECT_GT(x.markedPixels(inspector), 200u);

  // Pause, Filter, Clear, Copy and Export to file, under the tabs.
  int below = tabRow;
  while (controlsAt(inspector, below).size() >= 5) ++below;
  int toolRow = 0;
  std::vector<int> tools = controlsRow(inspector, below, 5, toolRow);
  ASSERT_GE(tools.size(), 5u);
  x.click(inspector, tools[3], toolRow + 4);
  std::optional<std::string> listed;
  ASSERT_TRUE(waitFor([&] {
    listed = other.readText();
    return listed && listed->starts_with("Seq\tKind\tDescription\n");
  })) << listed.value_or("(nothing on the clipboard)");
  EXPECT_NE(listed->find("\tcsi\t1;38;5;196 m\n"), std::string::npos) << *listed;
  EXPECT_NE(listed->find("\tosc\tchange_window_title"), std::string::npos) << *listed;
}

TEST_F(InspectorDisplay, ItsKeyClosesItAndSoDoesTheTerminalsEnd) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_NE(openWithKey(app), 0u);
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "the key left it open";

  ASSERT_NE(openWithKey(app), 0u);
  x.focus(terminal);
  x.type("exit\n");
  EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "it outlived its terminal";
}

}  // namespace
}  // namespace orvane::testing
