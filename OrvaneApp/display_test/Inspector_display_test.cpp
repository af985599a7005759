// The terminal inspector as a user meets it: the View menu or its key opens
// a window of its own for the focused terminal, titled after the pane, in
// which the inspector's panels are drawn; its Keyboard panel lists the keys
// typed in the terminal; its Terminal IO panel shows the sequences a
// program sends, moves a selection through it with J, K and the arrows,
// pauses and clears that list, copies it and saves it to a file the user
// picks, and its Filter popup chooses what is recorded; its Renderer panel
// boxes a hyperlink's cells in the terminal's frames; its Color section
// reads a program's colour's values; a screen's Info panel shows the
// cursor's labels whole; the wheel scrolls a panel under tabs that stay in
// view; the same key, or the terminal's end, closes it again.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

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

  // Shows the panel of tab `index` (from Terminal, 0, to Renderer, 4); the
  // tabs' row.
  bool showTab(::Window inspector, size_t index, int& tabRow) {
    const std::vector<int> tab = tabs(inspector, tabRow);
    if (tab.size() < 5) return false;
    x.click(inspector, tab[index], tabRow + 8);
    return x.settle(inspector);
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
  // The Terminal IO panel, the fourth of the tabs, once it shows what the
  // command run in the terminal sent; the tabs' row.
  bool ioPanelAfter(::Window terminal, ::Window inspector, const std::string& command, int& tabRow) {
    // No window manager raises the inspector as it is clicked: a terminal
    // window that took the keys back may stand over it.
    XRaiseWindow(x.display, inspector);
    const std::vector<int> tab = tabs(inspector, tabRow);
    if (tab.size() < 5) return false;
    x.click(inspector, tab[3], tabRow + 8);
    if (!x.settle(inspector)) return false;
    const std::vector<unsigned long> before = x.pixels(inspector);
    x.focus(terminal);
    if (!runTyped(command)) return false;
    EXPECT_TRUE(waitFor([&] { return x.pixels(inspector) != before; })) << "the panel did not change";
    return x.settle(inspector);
  }
  // Pause, Filter, Clear, Copy and Export to file, under the tabs whose
  // row is `tabRow`, and their row.
  std::vector<int> ioTools(::Window inspector, int tabRow, int& toolRow) {
    int below = tabRow;
    while (controlsAt(inspector, below).size() >= 5) ++below;
    return controlsRow(inspector, below, 5, toolRow);
  }
  // The Terminal IO panel of the first terminal's inspector, opened with
  // its key once the application is up, when it lists what `command`
  // sent; the Pause to Export to file buttons and their row.
  struct IoPanel {
    ::Window terminal = 0, inspector = 0;
    int tabRow = 0, toolRow = 0;
    std::vector<int> tools;
  };
  std::optional<IoPanel> ioPanel(App& app, const std::string& command) {
    IoPanel panel;
    if ((panel.terminal = start(app)) == 0 || (panel.inspector = openWithKey(app)) == 0) return std::nullopt;
    if (!ioPanelAfter(panel.terminal, panel.inspector, command, panel.tabRow)) return std::nullopt;
    panel.tools = ioTools(panel.inspector, panel.tabRow, panel.toolRow);
    if (panel.tools.size() < 5) return std::nullopt;
    return panel;
  }
  // What the Copy button at `copy` puts on the clipboard.
  std::optional<std::string> copied(OtherProgram& other, ::Window inspector, int copy, int toolRow) {
    // An earlier copy of the list is not taken for this one.
    other.offer("");
    EXPECT_TRUE(waitFor([&] { return other.readText() == std::optional<std::string>(""); }));
    x.click(inspector, copy, toolRow + 4);
    std::optional<std::string> listed;
    EXPECT_TRUE(waitFor([&] {
      listed = other.readText();
      return listed && listed->starts_with("Seq\tKind\tDescription\n");
    })) << listed.value_or("(nothing on the clipboard)");
    if (!listed || !listed->starts_with("Seq\t")) return std::nullopt;
    return listed;
  }
  // Opens the inspector of the focused terminal on its Renderer panel, out
  // of the terminal's way; the middles of that panel's checkboxes, Overlay
  // Hyperlinks and Overlay Semantic Prompts, as far as they were found.
  std::vector<std::pair<int, int>> rendererCheckboxes(App& app, ::Window& inspector) {
    inspector = openWithKey(app);
    if (inspector == 0) return {};
    // No window manager places it: it goes to the screen's far corner, clear
    // of the terminal's first rows.
    const XServer::Size size = x.sizeOf(inspector);
    XMoveWindow(x.display, inspector, std::max(0, 1280 - size.width), std::max(0, 1024 - size.height));
    XSync(x.display, False);
    int tabRow = 0;
    const std::vector<int> tab = tabs(inspector, tabRow);
    if (tab.size() < 5) return {};
    x.click(inspector, tab[4], tabRow + 8);
    if (!x.settle(inspector)) return {};
    std::vector<std::pair<int, int>> boxes;
    for (int from = tabRow + 8; boxes.size() < 2;) {
      const std::optional<std::pair<int, int>> box = firstCheckbox(inspector, from);
      if (!box) break;
      boxes.push_back(*box);
      from = box->second + 12;
    }
    return boxes;
  }
  // The first checkbox below row `from`: a square of one colour at the
  // window's left margin, on the window's background (a header spans the
  // width, text is thin); its middle.
  std::optional<std::pair<int, int>> firstCheckbox(::Window window, int from) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window);
    if (shown.size() != size_t(size.width) * size_t(size.height)) return std::nullopt;
    const auto at = [&](int px, int py) { return shown[size_t(py) * size_t(size.width) + size_t(px)]; };
    const unsigned long background = at(size.width - 3, size.height - 3);
    for (int y = from; y < size.height; ++y) {
      int left = 2;
      while (left < 24 && XServer::distance(at(left, y), background) < 20) ++left;
      if (left == 24) continue;
      const unsigned long fill = at(left, y);
      int side = 0;
      while (left + side < size.width && XServer::distance(at(left + side, y), fill) < 10) ++side;
      if (side < 12 || side > 60 || y + side >= size.height) continue;
      // Clear of the label on its right, unlike the start of a header.
      bool square =
          left + side + 1 < size.width && XServer::distance(at(left + side + 1, y), background) < 20;
      for (int down = 0; down < side - 1 && square; ++down)
        square = XServer::distance(at(left + 1, y + down), fill) < 10;
      if (square) return std::pair{left + side / 2, y + side / 2};
    }
    return std::nullopt;
  }

  // The checkboxes in the window, in reading order: squares of one fill
  // whose top and left edges stand apart from what is around them. Only
  // those of the commonest size count. The popup's frames let the list
  // behind them show through a little.
  struct Box {
    int left = 0, top = 0, side = 0;
    int middleX() const { return left + side / 2; }
    int middleY() const { return top + side / 2; }
  };
  static constexpr int kSameFill = 20;
  std::vector<Box> checkboxes(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window);
    if (shown.size() != size_t(size.width) * size_t(size.height)) return {};
    const auto at = [&](int px, int py) { return shown[size_t(py) * size_t(size.width) + size_t(px)]; };
    const auto same = [&](unsigned long a, unsigned long b) { return XServer::distance(a, b) < kSameFill; };
    std::vector<Box> found;
    std::map<int, size_t> sides;
    for (int y = 1; y + 12 < size.height; ++y) {
      for (int left = 1; left + 12 < size.width;) {
        const unsigned long fill = at(left, y);
        if (XServer::distance(fill, at(left - 1, y)) < 40 || XServer::distance(fill, at(left, y - 1)) < 40) {
          ++left;
          continue;
        }
        int side = 0;
        while (left + side < size.width && same(at(left + side, y), fill)) ++side;
        bool square = side >= 12 && side <= 60 && y + side < size.height;
        for (int down = 0; down < side && square; ++down) square = same(at(left, y + down), fill);
        if (square && !same(at(left, y + side), fill)) {
          found.push_back({left, y, side});
          ++sides[side];
        }
        left += std::max(side, 1);
      }
    }
    if (sides.empty()) return {};
    const int common = std::max_element(sides.begin(), sides.end(), [](auto& a, auto& b) {
                         return a.second < b.second;
                       })->first;
    std::erase_if(found, [&](const Box& box) { return box.side != common; });
    return found;
  }
  // Whether a checkbox shows its tick: pixels well apart from its fill.
  bool ticked(::Window window, const Box& box) {
    const std::vector<unsigned long> shown = x.pixels(window, box.left, box.top, box.side, box.side);
    if (shown.empty()) return false;
    return std::count_if(shown.begin(), shown.end(), [&](unsigned long p) {
             return XServer::distance(p, shown[0]) > 100;
           }) > box.side;
  }

  // The Filter popup's parts: its nine checkboxes, one per kind of
  // sequence from print to apc_end, and the middles of its text field and
  // of its Close button, found down the left edge of its first column.
  struct FilterPopup {
    std::vector<Box> kinds;
    std::pair<int, int> field, close;
  };
  std::optional<FilterPopup> filterPopup(::Window window) {
    FilterPopup popup;
    popup.kinds = checkboxes(window);
    if (popup.kinds.size() != 9) return std::nullopt;
    const Box& first = popup.kinds.front();
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window);
    if (shown.size() != size_t(size.width) * size_t(size.height)) return std::nullopt;
    const auto at = [&](int px, int py) { return shown[size_t(py) * size_t(size.width) + size_t(px)]; };
    const unsigned long fill = at(first.left, first.top);
    // Between a checkbox and its label.
    const unsigned long background = at(first.left + first.side + 2, first.top + 1);
    const int column = first.left + 2;
    int y = popup.kinds.back().top + first.side;
    while (y < size.height && XServer::distance(at(column, y), fill) >= kSameFill) ++y;
    const int fieldTop = y;
    while (y < size.height && XServer::distance(at(column, y), fill) < kSameFill) ++y;
    if (y >= size.height) return std::nullopt;
    popup.field = {column + 3 * first.side, (fieldTop + y) / 2};
    for (; y < size.height; ++y) {
      const unsigned long here = at(column, y);
      if (XServer::distance(here, background) < kSameFill) continue;
      int height = 0;
      while (y + height < size.height && XServer::distance(at(column, y + height), here) < kSameFill) ++height;
      // Separators are thin.
      if (height >= first.side / 2) {
        popup.close = {column, y + height / 2};
        return popup;
      }
      y += height;
    }
    return std::nullopt;
  }

  // The pixels of a terminal's first rows tinted by the hyperlink overlay's
  // pink, and where they lie.
  struct Pink {
    size_t count = 0;
    int left = INT_MAX, right = 0, top = INT_MAX, bottom = 0;
  };
  Pink pinkOf(::Window terminal) {
    Pink pink;
    const XServer::Size size = x.sizeOf(terminal);
    const int height = std::min(size.height, 300);
    const std::vector<unsigned long> shown = x.pixels(terminal, 0, 0, size.width, height);
    for (size_t i = 0; i < shown.size(); ++i) {
      const int r = int(shown[i] >> 16 & 0xff), g = int(shown[i] >> 8 & 0xff), b = int(shown[i] & 0xff);
      if (r - g < 15 || std::abs(g - b) > 8) continue;
      const int px = int(i % size_t(size.width)), py = int(i / size_t(size.width));
      ++pink.count;
      pink.left = std::min(pink.left, px), pink.right = std::max(pink.right, px);
      pink.top = std::min(pink.top, py), pink.bottom = std::max(pink.bottom, py);
    }
    return pink;
  }

  // The first terminal's inspector, opened with its key once the terminal
  // ran `command` (none when empty), on its Terminal panel.
  struct TerminalPanel {
    ::Window terminal = 0, inspector = 0;
    int tabRow = 0;
  };
  std::optional<TerminalPanel> terminalPanel(App& app, const std::string& command = "") {
    TerminalPanel panel;
    if ((panel.terminal = start(app)) == 0) return std::nullopt;
    if (!command.empty() && !runTyped(command)) return std::nullopt;
    if ((panel.inspector = openWithKey(app)) == 0 || !showTab(panel.inspector, 0, panel.tabRow)) return std::nullopt;
    return panel;
  }
  // The primary screen's window, opened with the Terminal panel's View (the
  // first button below the tabs): its tabs, Info, Cell and PageList, and
  // the row they lie on.
  struct ScreenTabs {
    std::vector<std::pair<int, int>> tabs;
    int y = 0;
  };
  std::optional<ScreenTabs> openPrimaryScreen(::Window inspector, int tabRow) {
    const XServer::Size size = x.sizeOf(inspector);
    std::vector<std::pair<int, int>> view;
    const auto button = [&](int y) {
      view = blueRuns(inspector, y, 30);
      return view.size() == 1 && view[0].second - view[0].first < 150;
    };
    int viewY = tabRow + 20;
    while (viewY < size.height / 2 && !button(viewY)) ++viewY;
    if (!button(viewY)) return std::nullopt;
    x.click(inspector, (view[0].first + view[0].second) / 2, viewY + 8);
    ScreenTabs screen;
    const bool shown = waitFor([&] {
      if (!x.settle(inspector)) return false;
      for (screen.y = tabRow + 20; screen.y < size.height / 2; ++screen.y) {
        screen.tabs = blueRuns(inspector, screen.y, 40);
        if (screen.tabs.size() == 3 && screen.tabs[2].second < size.width * 3 / 4) return true;
      }
      return false;
    });
    if (!shown) return std::nullopt;
    return screen;
  }
  static bool bluish(unsigned long p) { return int(p & 0xff) - int(p >> 16 & 0xff) > 30; }
  // The runs of blue along a row of the window at least `least` wide; with
  // `oneFill`, a run also ends where its colour changes (one field from the
  // next).
  std::vector<std::pair<int, int>> blueRuns(::Window window, int y, int least, bool oneFill = false) {
    const std::vector<unsigned long> row = x.pixels(window, 0, y, x.sizeOf(window).width, 1);
    std::vector<std::pair<int, int>> found;
    for (int px = 0; px < int(row.size());) {
      if (!bluish(row[size_t(px)])) {
        ++px;
        continue;
      }
      const int left = px;
      while (px < int(row.size()) && bluish(row[size_t(px)]) &&
             (!oneFill || XServer::distance(row[size_t(px)], row[size_t(left)]) < 20))
        ++px;
      if (px - left >= least) found.emplace_back(left, px);
    }
    return found;
  }
  // The Terminal panel's section headers, Misc to Modes: bands of blue down
  // the window's right side below the tabs; their tops and bottoms.
  std::vector<std::pair<int, int>> sectionHeaders(::Window inspector, int tabRow) {
    const XServer::Size size = x.sizeOf(inspector);
    const std::vector<unsigned long> column = x.pixels(inspector, size.width - 60, 0, 1, size.height);
    std::vector<std::pair<int, int>> bands;
    for (int y = tabRow + 20; y < int(column.size()); ++y) {
      if (!bluish(column[size_t(y)])) continue;
      const int top = y;
      while (y < int(column.size()) && bluish(column[size_t(y)])) ++y;
      if (y - top > 8) bands.emplace_back(top, y);
    }
    return bands;
  }
  // Opens the section of header `index` (from Misc, 0, to Modes, 4).
  bool openSection(::Window inspector, int tabRow, size_t index) {
    const std::vector<std::pair<int, int>> bands = sectionHeaders(inspector, tabRow);
    if (bands.size() != 5) return false;
    x.click(inspector, 200, (bands[index].first + bands[index].second) / 2);
    return x.settle(inspector);
  }
  // The wheel turned `notches` towards the user over a point of the window.
  void wheelDown(::Window window, int px, int py, int notches) {
    x.pointerAt(window, px, py);
    for (int notch = 0; notch < notches; ++notch) x.button(5, true), x.button(5, false);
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

  int tabRow = 0;
  ASSERT_TRUE(
      ioPanelAfter(terminal, inspector, "printf '\\e[1;38;5;196mred\\e[0m\\e]2;inspected\\a\\n'", tabRow));
  EXPECT_GT(x.markedPixels(inspector), 200u);

  int toolRow = 0;
  const std::vector<int> tools = ioTools(inspector, tabRow, toolRow);
  ASSERT_GE(tools.size(), 5u);
  const std::optional<std::string> listed = copied(other, inspector, tools[3], toolRow);
  ASSERT_TRUE(listed);
  EXPECT_NE(listed->find("\tcsi\t1;38;5;196 m\n"), std::string::npos) << *listed;
  EXPECT_NE(listed->find("\tosc\tchange_window_title"), std::string::npos) << *listed;
}

TEST_F(InspectorDisplay, ExportToFileSavesTheListCopyPutsOnTheClipboard) {
  stillTextCursor();
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window inspector = openWithKey(app);
  ASSERT_NE(inspector, 0u);
  int tabRow = 0;
  ASSERT_TRUE(ioPanelAfter(terminal, inspector, "printf '\\e[4mexported\\e[24m\\n'", tabRow));
  int toolRow = 0;
  const std::vector<int> tools = ioTools(inspector, tabRow, toolRow);
  ASSERT_GE(tools.size(), 5u);
  const std::optional<std::string> listed = copied(other, inspector, tools[3], toolRow);
  ASSERT_TRUE(listed);
  ASSERT_NE(listed->find("\tcsi\t4 m\n"), std::string::npos) << *listed;

  const fs::path file = home / "terminal-io.txt";
  saveAs(app, [&] { x.click(inspector, tools[4], toolRow + 4); }, file);
  ASSERT_TRUE(waitFor([&] { return readFile(file).size() >= listed->size(); })) << "nothing written";
  EXPECT_EQ(readFile(file), *listed);
}

TEST_F(InspectorDisplay, TheHyperlinkOverlayBoxesALinksCellsInTheTerminal) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(runTyped(
      "printf '\\e[H\\e[2J\\e]8;;https://example.com/\\e\\\\linked-linked-linked\\e]8;;\\e\\\\\\n'"));
  ASSERT_TRUE(x.settle(terminal));
  ASSERT_EQ(pinkOf(terminal).count, 0u);

  ::Window inspector = 0;
  const std::vector<std::pair<int, int>> boxes = rendererCheckboxes(app, inspector);
  ASSERT_GE(boxes.size(), 1u);
  const std::pair<int, int> box = boxes[0];

  x.click(inspector, box.first, box.second);
  Pink pink;
  ASSERT_TRUE(waitFor([&] { return (pink = pinkOf(terminal)).count > 500; })) << pink.count;
  // One row high, and as wide as the link's 20 cells.
  EXPECT_LT(pink.bottom - pink.top, 40) << pink.top << ".." << pink.bottom;
  EXPECT_GT(pink.right - pink.left, 8 * (pink.bottom - pink.top)) << pink.left << ".." << pink.right;

  x.click(inspector, box.first, box.second);
  EXPECT_TRUE(waitFor([&] { return pinkOf(terminal).count == 0; })) << "the overlay stayed";

  // Closing the inspector takes a shown overlay with it.
  x.click(inspector, box.first, box.second);
  ASSERT_TRUE(waitFor([&] { return pinkOf(terminal).count > 500; })) << "the overlay did not come back";
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  ASSERT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "the key left it open";
  EXPECT_TRUE(waitFor([&] { return pinkOf(terminal).count == 0; })) << "the overlay outlived the inspector";
}

// The shell marks its prompts and what is typed at them: the semantic
// prompts overlay, the Renderer panel's second checkbox, boxes them in the
// colours its legend gives, Prompt orange and Input blue.
TEST_F(InspectorDisplay, TheSemanticPromptsOverlayBoxesThePromptAndTheInputInTheLegendsColours) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(runTyped("clear"));
  ASSERT_TRUE(x.settle(terminal));
  // Pixels of the legend's two colours, as boxes tint the terminal.
  struct Tints {
    size_t orange = 0, blue = 0;
  };
  const auto tints = [&] {
    Tints t;
    for (unsigned long p : x.pixels(terminal)) {
      const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
      t.orange += r - b > 50 && r >= g && g - b > 20;
      t.blue += b - r > 40 && g - r > 30;
    }
    return t;
  };
  // The pane's own chrome holds some.
  const Tints before = tints();

  ::Window inspector = 0;
  const std::vector<std::pair<int, int>> boxes = rendererCheckboxes(app, inspector);
  ASSERT_EQ(boxes.size(), 2u);
  const std::pair<int, int> prompts = boxes[1];

  x.click(inspector, prompts.first, prompts.second);
  Tints shown;
  EXPECT_TRUE(waitFor([&] { return (shown = tints()).orange > before.orange + 200; }))
      << "the prompt's box: " << shown.orange << " orange, " << before.orange << " before it";
  const Tints prompt = shown;
  x.focus(terminal);
  x.type("echo typed-at-the-prompt");
  EXPECT_TRUE(waitFor([&] { return (shown = tints()).blue > prompt.blue + 200; }))
      << "the input's box: " << shown.blue << " blue, " << prompt.blue << " before it";
  x.click(inspector, prompts.first, prompts.second);
  EXPECT_TRUE(waitFor([&] {
    shown = tints();
    return shown.orange == before.orange && shown.blue == before.blue;
  })) << "the overlay stayed";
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
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.focus(terminal);
  x.type("exit\n");
  EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "it outlived its terminal";
}

// Each window's terminal has an inspector of its own: the key opens a
// second one for the second window's terminal, and that terminal's end
// closes only its own; the first goes on recording.
TEST_F(InspectorDisplay, ASecondWindowsTerminalHasAnInspectorOfItsOwn) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const ::Window inspector = openWithKey(app);
  ASSERT_NE(inspector, 0u);
  const auto inspectors = [&] {
    std::vector<::Window> found;
    for (::Window window : x.windowsOf(app.pid()))
      if (x.titleOf(window).starts_with("Terminal Inspector \u2014 ")) found.push_back(window);
    return found;
  };
  const auto terminals = [&] {
    std::vector<::Window> found;
    for (::Window window : x.windowsOf(app.pid()))
      if (!x.titleOf(window).starts_with("Terminal Inspector")) found.push_back(window);
    return found;
  };
  x.focus(first);
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  ::Window second = 0;
  ASSERT_TRUE(waitFor([&] {
    for (::Window window : terminals())
      if (window != first) second = window;
    return second != 0 && x.markedPixels(second) > 50;
  })) << "no second window";
  x.focus(second);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  ASSERT_TRUE(waitFor([&] { return inspectors().size() == 2; }, 30s)) << "no second inspector";

  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.focus(second);
  x.type("exit\n");
  ASSERT_TRUE(waitFor([&] { return inspectors() == std::vector<::Window>{inspector}; }, 30s))
      << inspectors().size() << " inspectors";
  // The closed window hands the keys back, raising the window that takes
  // them: over the inspector, had that come after the inspector was raised.
  ASSERT_TRUE(waitFor([&] {
    return terminals() == std::vector<::Window>{first} && (x.focusIsIn(first) || x.focusIsIn(inspector));
  }, 30s)) << "the keys were not handed back";
  int tabRow = 0;
  EXPECT_TRUE(ioPanelAfter(first, inspector, "printf '\\e[35mstill\\e[m\\n'", tabRow))
      << "the first inspector stopped";
}

// The Terminal panel's screen table says which screen is active, in green,
// as the program in the terminal switches between them.
TEST_F(InspectorDisplay, TheTerminalPanelShowsWhichScreenIsActive) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window inspector = openWithKey(app);
  ASSERT_NE(inspector, 0u);
  int tabRow = 0;
  ASSERT_TRUE(showTab(inspector, 0, tabRow));
  // How far down the panel's green text lies, on average; none without.
  const auto green = [&]() -> std::optional<int> {
    const XServer::Size size = x.sizeOf(inspector);
    const std::vector<unsigned long> shown = x.pixels(inspector, 0, 0, size.width, size.height / 2);
    long sum = 0, count = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const int r = int(shown[i] >> 16 & 0xff), g = int(shown[i] >> 8 & 0xff), b = int(shown[i] & 0xff);
      if (g > 180 && g - r > 80 && g - b > 80) sum += long(i / size_t(size.width)), ++count;
    }
    if (count < 20) return std::nullopt;
    return int(sum / count);
  };
  std::optional<int> primary;
  ASSERT_TRUE(waitFor([&] { return x.settle(inspector) && (primary = green()).has_value(); }))
      << "no active screen shown";
  x.focus(terminal);
  ASSERT_TRUE(runTyped("printf '\\e[?1049h'"));
  std::optional<int> alternate;
  EXPECT_TRUE(waitFor([&] { return (alternate = green()) && *alternate > *primary + 10; }))
      << "the alternate screen is not shown active";
  ASSERT_TRUE(runTyped("printf '\\e[?1049l'"));
  EXPECT_TRUE(waitFor([&] { return green() == primary; })) << "the primary screen is not shown active again";
}

// The Terminal panel's Layout section shows all four scroll region fields
// and edits the terminal's region: a bottom typed into its field is the
// region the terminal then reports; one above the top changes nothing.
TEST_F(InspectorDisplay, TheLayoutSectionsScrollRegionFieldsSetTheTerminalsRegion) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window inspector = openWithKey(app);
  ASSERT_NE(inspector, 0u);
  int tabRow = 0;
  ASSERT_TRUE(showTab(inspector, 0, tabRow));
  const auto headers = [&] { return sectionHeaders(inspector, tabRow); };
  std::vector<std::pair<int, int>> bands = headers();
  ASSERT_EQ(bands.size(), 5u) << "Misc, Layout, Mouse, Color and Modes";
  x.click(inspector, 200, (bands[1].first + bands[1].second) / 2);
  ASSERT_TRUE(waitFor([&] { return x.settle(inspector) && (bands = headers()).size() == 5 &&
                                   bands[2].first - bands[1].second > 60; }))
      << "Layout did not open";
  // The fields of the Scroll Region row, the last row of the section, and
  // the middle of the rows they span.
  const auto fieldsAt = [&](int y) { return blueRuns(inspector, y, 30, true); };
  std::vector<std::pair<int, int>> fields;
  int bottom = bands[2].first - 4;
  while (bottom > bands[1].second && (fields = fieldsAt(bottom)).size() < 4) --bottom;
  // At the window's first size, the right edge's field ends inside it.
  ASSERT_EQ(fields.size(), 4u) << "not every scroll region field shows";
  EXPECT_LT(fields[3].second, x.sizeOf(inspector).width - 4) << "the R: field runs off the window";
  int top = bottom;
  while (top > bands[1].second && fieldsAt(top - 1).size() >= 4) --top;
  const int fieldY = (top + bottom) / 2;
  const auto region = [&] {
    fs::remove(home / "region.txt");
    x.focus(terminal);
    EXPECT_TRUE(runTyped("stty -echo; printf '\\eP$qr\\e\\\\'; IFS= read -r -d '\\' -t 5 r; stty echo; "
                         "printf '%s' \"${r#*\\$r}\" >$HOME/region.txt"));
    return readFile(home / "region.txt");
  };
  ASSERT_TRUE(region().starts_with("1;24r")) << readFile(home / "region.txt");
  const auto typeBottom = [&](const std::string& value) {
    x.focus(inspector);
    x.click(inspector, (fields[1].first + fields[1].second) / 2, fieldY);
    ASSERT_TRUE(x.settle(inspector));
    x.chord({XK_Control_L}, XK_a);
    x.type(value);
    x.key(XK_Return, false);
    ASSERT_TRUE(x.settle(inspector));
  };
  typeBottom("5");
  EXPECT_TRUE(region().starts_with("1;6r")) << readFile(home / "region.txt");
  typeBottom("0");
  EXPECT_TRUE(region().starts_with("1;6r")) << readFile(home / "region.txt");
}

// A screen window's Info panel, at its first size, shows the cursor's
// labels whole: the Position row's help marker, in the disabled grey, beside
// its label.
TEST_F(InspectorDisplay, TheScreensInfoPanelShowsTheCursorsLabelsWhole) {
  App app(home);
  const std::optional<TerminalPanel> panel = terminalPanel(app);
  ASSERT_TRUE(panel);
  const ::Window inspector = panel->inspector;
  const std::optional<ScreenTabs> screen = openPrimaryScreen(inspector, panel->tabRow);
  ASSERT_TRUE(screen) << "no View button, or no screen window";
  // The Cursor header, the first band of blue across the panel below the
  // tabs, and the Position row under it, within the header's height.
  const int left = screen->tabs[0].first, right = screen->tabs[2].second;
  const int middle = (left + right) / 2;
  const std::vector<unsigned long> column = x.pixels(inspector, middle, 0, 1, x.sizeOf(inspector).height);
  int top = screen->y;
  while (top < int(column.size()) && bluish(column[size_t(top)])) ++top;
  while (top < int(column.size()) && !bluish(column[size_t(top)])) ++top;
  int bottom = top;
  while (bottom < int(column.size()) && bluish(column[size_t(bottom)])) ++bottom;
  ASSERT_GT(bottom - top, 8) << "no Cursor header";
  const int height = bottom - top;
  // Its words, apart by the background, and the brightest pixel of each:
  // the marker's is grey, the label's and the value's white.
  const int width = right - left;
  const std::vector<unsigned long> band = x.pixels(inspector, left, bottom + 2, width, height * 2 / 3);
  std::vector<int> brightest(size_t(width), 0);
  for (size_t i = 0; i < band.size(); ++i) {
    const unsigned long p = band[i];
    const int level = std::max({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)});
    brightest[i % size_t(width)] = std::max(brightest[i % size_t(width)], level);
  }
  size_t grey = 0;
  for (int px = 0; px < width;) {
    if (brightest[size_t(px)] < 60) {
      ++px;
      continue;
    }
    int level = 0, dark = 0;
    for (; px < width && dark < 3; ++px) {
      dark = brightest[size_t(px)] < 60 ? dark + 1 : 0;
      level = std::max(level, brightest[size_t(px)]);
    }
    grey += level > 100 && level < 160;
  }
  EXPECT_GE(grey, 1u) << "the Position row's help marker is clipped";
}

// A panel longer than the window scrolls under the tabs, which stay in
// view: the Terminal panel with its Modes open, scrolled by the wheel.
TEST_F(InspectorDisplay, TheTabsStayInViewAsTheirPanelScrolls) {
  App app(home);
  const std::optional<TerminalPanel> panel = terminalPanel(app);
  ASSERT_TRUE(panel);
  const ::Window inspector = panel->inspector;
  const int tabRow = panel->tabRow;
  ASSERT_TRUE(openSection(inspector, tabRow, 4)) << "no Modes header";
  const XServer::Size size = x.sizeOf(inspector);
  const std::vector<unsigned long> before = x.pixels(inspector);
  wheelDown(inspector, size.width / 2, size.height * 3 / 4, 3);
  ASSERT_TRUE(waitFor([&] { return x.settle(inspector) && x.pixels(inspector) != before; })) << "nothing scrolled";
  int row = 0;
  EXPECT_GE(tabs(inspector, row).size(), 5u) << "the tabs scrolled away with the panel";
  EXPECT_EQ(row, tabRow);
}

// The Terminal panel's Color section shows a colour a program set beside
// the configured one, each as red, green and blue fields that read their
// values whole, clear of the fields' edges.
TEST_F(InspectorDisplay, TheColorSectionShowsEachColoursValuesWhole) {
  App app(home);
  const std::optional<TerminalPanel> panel = terminalPanel(app, "printf '\\e]11;#ff0000\\a'");
  ASSERT_TRUE(panel);
  const ::Window inspector = panel->inspector;
  const int tabRow = panel->tabRow;
  const auto light = [](unsigned long p) {
    return std::min({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)}) > 150;
  };
  const auto red = [](unsigned long p) { return (p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) < 50 && (p & 0xff) < 50; };
  ASSERT_TRUE(openSection(inspector, tabRow, 3)) << "no Color header";
  // Down to the section's end, wherever the window's size leaves it.
  const XServer::Size size = x.sizeOf(inspector);
  wheelDown(inspector, size.width / 2, size.height / 2, 3);
  // The program's colour's swatch: its left edge and middle row.
  int swatchX = 0, swatchY = 0;
  ASSERT_TRUE(waitFor([&] {
    if (!x.settle(inspector)) return false;
    const std::vector<unsigned long> shown = x.pixels(inspector);
    long rows = 0, count = 0;
    swatchX = size.width;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (!red(shown[i])) continue;
      swatchX = std::min(swatchX, int(i % size_t(size.width)));
      rows += long(i / size_t(size.width)), ++count;
    }
    if (count < 50) return false;
    swatchY = int(rows / count);
    return true;
  })) << "no override colour shown";
  // The three fields left of the swatch, nearest first, each apart from the
  // next by the window's dark background (the swatch's thin frame is no
  // field).
  const auto gap = [](unsigned long p) {
    return std::max({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)}) < 0x30;
  };
  const std::vector<unsigned long> row = x.pixels(inspector, 0, swatchY, swatchX, 1);
  int px = swatchX - 1;
  for (const char* field : {"B", "G", "R"}) {
    int right = 0, textRight = -1;
    size_t text = 0;
    do {
      while (px >= 0 && gap(row[size_t(px)])) --px;
      ASSERT_GE(px, 0) << "no " << field << " field";
      right = px, textRight = -1, text = 0;
      for (; px >= 0 && !gap(row[size_t(px)]); --px) {
        if (!light(row[size_t(px)])) continue;
        ++text;
        textRight = std::max(textRight, px);
      }
    } while (right - px < 6);
    EXPECT_GE(text, 2u) << field << ": the field shows no value";
    EXPECT_LE(textRight, right - 3) << field << ": the value runs into the field's edge";
  }
}

// With the keys, the inspector closes on Escape and on the close chords,
// Ctrl+Shift+W and Close Window's Ctrl+Alt+W; the terminal stays.
TEST_F(InspectorDisplay, EscapeAndTheCloseChordsCloseIt) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  struct Close {
    std::vector<KeySym> modifiers;
    KeySym key;
  };
  const Close closes[] = {{{}, XK_Escape}, {{XK_Control_L, XK_Shift_L}, XK_w}, {{XK_Control_L, XK_Alt_L}, XK_w}};
  for (const Close& close : closes) {
    x.focus(terminal);
    const ::Window inspector = openWithKey(app);
    ASSERT_NE(inspector, 0u);
    x.focus(inspector);
    ASSERT_TRUE(x.settle(inspector));
    x.chord(close.modifiers, close.key);
    EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s))
        << "it stayed after " << XKeysymToString(close.key);
    const std::vector<::Window> open = x.windowsOf(app.pid());
    ASSERT_NE(std::find(open.begin(), open.end(), terminal), open.end()) << "the terminal window closed";
  }
  x.focus(terminal);
  EXPECT_TRUE(runTyped("true")) << "the terminal took no keys after";
}

// Pause stops the Terminal IO panel's recording until Resume, the same
// button; Clear empties the list and numbers the next sequence 1.
TEST_F(InspectorDisplay, PauseResumeAndClearInTheTerminalIoPanel) {
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home);
  const std::optional<IoPanel> io = ioPanel(app, "printf '\\e[31mbefore\\e[m\\n'");
  ASSERT_TRUE(io);
  const ::Window terminal = io->terminal, inspector = io->inspector;
  int tabRow = io->tabRow, toolRow = io->toolRow;
  std::vector<int> tools = io->tools;
  // A line of the list whose description is `description`, and its number.
  const auto seqOf = [](const std::string& listed, const std::string& description) -> std::optional<int> {
    const size_t at = listed.find("\tcsi\t" + description + "\n");
    if (at == std::string::npos) return std::nullopt;
    const size_t start = listed.rfind('\n', at);
    return std::stoi(listed.substr(start + 1, at - start - 1));
  };

  // The first button's middle: Resume is wider than Pause.
  const int pause = tools[0];
  const auto firstButton = [&] {
    int row = 0;
    const std::vector<int> shown = ioTools(inspector, tabRow, row);
    return shown.empty() ? 0 : shown[0];
  };
  x.click(inspector, tools[0], toolRow + 4);
  ASSERT_TRUE(waitFor([&] { return firstButton() > pause; })) << "no Resume";
  x.focus(terminal);
  ASSERT_TRUE(runTyped("printf '\\e[32mpaused\\e[m\\n'"));
  ASSERT_TRUE(x.settle(inspector));
  tools = ioTools(inspector, tabRow, toolRow);
  ASSERT_GE(tools.size(), 5u);
  x.click(inspector, tools[0], toolRow + 4);
  ASSERT_TRUE(waitFor([&] { return firstButton() == pause; })) << "the button did not read Pause again";
  ASSERT_TRUE(ioPanelAfter(terminal, inspector, "printf '\\e[33mresumed\\e[m\\n'", tabRow));
  tools = ioTools(inspector, tabRow, toolRow);
  ASSERT_GE(tools.size(), 5u);
  std::optional<std::string> listed = copied(other, inspector, tools[3], toolRow);
  ASSERT_TRUE(listed);
  const std::optional<int> before = seqOf(*listed, "31 m"), after = seqOf(*listed, "33 m");
  ASSERT_TRUE(before && after) << *listed;
  EXPECT_FALSE(seqOf(*listed, "32 m")) << "recorded while paused:\n" << *listed;
  // The paused sequences, the two CSI sequences at least, kept their
  // numbers: the list skips them.
  int between = 0;
  std::istringstream lines(*listed);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const int seq = std::stoi(line);
    between += seq > *before && seq < *after;
  }
  EXPECT_LE(between + 2, *after - *before - 1) << *listed;

  x.click(inspector, tools[2], toolRow + 4);
  // Only Pause and Filter are left in the row.
  ASSERT_TRUE(waitFor([&] { return controlsAt(inspector, toolRow + 4).size() == 2; })) << "Clear left the list";
  ASSERT_TRUE(ioPanelAfter(terminal, inspector, "printf '\\e[34mcleared\\e[m\\n'", tabRow));
  tools = ioTools(inspector, tabRow, toolRow);
  ASSERT_GE(tools.size(), 5u);
  listed = copied(other, inspector, tools[3], toolRow);
  ASSERT_TRUE(listed);
  EXPECT_FALSE(seqOf(*listed, "33 m")) << *listed;
  EXPECT_TRUE(listed->starts_with("Seq\tKind\tDescription\n1\t")) << *listed;
  EXPECT_TRUE(seqOf(*listed, "34 m")) << *listed;
}

// The Filter popup of the Terminal IO panel: a kind of sequence unticked
// there, or text it is told to look for, decides what is recorded from
// then on; what was listed before stays.
TEST_F(InspectorDisplay, TheFilterPopupsKindsAndTextDecideWhatIsRecordedFromThenOn) {
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home);
  const std::optional<IoPanel> io = ioPanel(app, "printf '\\e[31mbefore\\e[m\\n'");
  ASSERT_TRUE(io);
  const ::Window terminal = io->terminal, inspector = io->inspector;
  int tabRow = io->tabRow, toolRow = io->toolRow;
  std::vector<int> tools = io->tools;
  const auto open = [&] {
    x.click(inspector, tools[1], toolRow + 4);
    std::optional<FilterPopup> popup;
    EXPECT_TRUE(waitFor([&] { return x.settle(inspector) && (popup = filterPopup(inspector)); })) << "no popup";
    return popup;
  };
  const auto close = [&](const FilterPopup& popup) {
    x.click(inspector, popup.close.first, popup.close.second);
    EXPECT_TRUE(waitFor([&] { return checkboxes(inspector).size() < 9; })) << "Close left it open";
  };
  const auto listed = [&] {
    tools = ioTools(inspector, tabRow, toolRow);
    EXPECT_GE(tools.size(), 5u);
    return tools.size() < 5 ? std::optional<std::string>() : copied(other, inspector, tools[3], toolRow);
  };

  std::optional<FilterPopup> popup = open();
  ASSERT_TRUE(popup);
  // Only print is left out at first.
  for (size_t i = 0; i < popup->kinds.size(); ++i) EXPECT_EQ(ticked(inspector, popup->kinds[i]), i != 0) << i;
  const Box csi = popup->kinds[2];
  x.click(inspector, csi.middleX(), csi.middleY());
  ASSERT_TRUE(waitFor([&] { return !ticked(inspector, csi); })) << "csi_dispatch stayed ticked";
  close(*popup);
  ASSERT_TRUE(ioPanelAfter(terminal, inspector, "printf '\\e[32mleft-out\\e[m\\e7\\n'", tabRow));
  std::optional<std::string> shown = listed();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->find("\tcsi\t31 m\n"), std::string::npos) << *shown;
  EXPECT_EQ(shown->find("\tcsi\t32 m\n"), std::string::npos) << *shown;
  EXPECT_NE(shown->find("\tesc\t7\n"), std::string::npos) << *shown;

  popup = open();
  ASSERT_TRUE(popup);
  x.click(inspector, csi.middleX(), csi.middleY());
  ASSERT_TRUE(waitFor([&] { return ticked(inspector, csi); })) << "csi_dispatch stayed unticked";
  x.focus(inspector);
  x.click(inspector, popup->field.first, popup->field.second);
  ASSERT_TRUE(x.settle(inspector));
  x.type("33");
  ASSERT_TRUE(x.settle(inspector));
  close(*popup);
  ASSERT_TRUE(ioPanelAfter(terminal, inspector, "printf '\\e[33mkept\\e[m\\e[34mdropped\\e[m\\n'", tabRow));
  shown = listed();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->find("\tcsi\t33 m\n"), std::string::npos) << *shown;
  EXPECT_EQ(shown->find("\tcsi\t34 m\n"), std::string::npos) << *shown;
  EXPECT_NE(shown->find("\tcsi\t31 m\n"), std::string::npos) << *shown;
}

// Escape in the Filter popup first leaves its text field, then closes the
// popup, and only then the window: what was recorded stays until then.
TEST_F(InspectorDisplay, EscapeLeavesTheFilterFieldThenThePopupThenTheWindow) {
  App app(home);
  const std::optional<IoPanel> io = ioPanel(app, "printf '\\e[31mrecorded\\e[m\\n'");
  ASSERT_TRUE(io);
  const ::Window inspector = io->inspector;
  int tabRow = io->tabRow, toolRow = io->toolRow;
  const std::vector<int> tools = io->tools;
  x.click(inspector, tools[1], toolRow + 4);
  std::optional<FilterPopup> popup;
  ASSERT_TRUE(waitFor([&] { return x.settle(inspector) && (popup = filterPopup(inspector)); })) << "no popup";
  x.focus(inspector);
  x.click(inspector, popup->field.first, popup->field.second);
  ASSERT_TRUE(x.shows(inspector, [&] { x.type("3"); })) << "the field took no text";

  x.key(XK_Escape, false);
  ASSERT_TRUE(x.settle(inspector));
  EXPECT_TRUE(inspectorOf(app.pid()).has_value()) << "Escape in the field closed the window";
  EXPECT_EQ(checkboxes(inspector).size(), 9u) << "Escape in the field closed the popup";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return checkboxes(inspector).size() < 9; })) << "the popup stayed";
  ASSERT_TRUE(x.settle(inspector));
  EXPECT_TRUE(inspectorOf(app.pid()).has_value()) << "Escape in the popup closed the window";
  // The list is still there: Clear, Copy and Export to file show.
  EXPECT_GE(ioTools(inspector, tabRow, toolRow).size(), 5u);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "the window stayed";
}

// Each key typed in the terminal shows in the Keyboard panel as a press,
// its text green, and a release, blue, newest first; Clear empties it.
TEST_F(InspectorDisplay, TheKeyboardPanelListsTheKeysTypedInTheTerminal) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window inspector = openWithKey(app);
  ASSERT_NE(inspector, 0u);
  int tabRow = 0;
  ASSERT_TRUE(showTab(inspector, 2, tabRow));
  // The inspector's own key left its releases; Clear is the first control
  // under the tabs and the line beneath them.
  int below = tabRow;
  while (controlsAt(inspector, below).size() >= 5) ++below;
  while (controlsAt(inspector, below).size() == 1 && controlsAt(inspector, below)[0] > 200) ++below;
  int clearRow = 0;
  const std::vector<int> clear = controlsRow(inspector, below, 1, clearRow);
  ASSERT_FALSE(clear.empty()) << "no Clear button";
  // The rows of the Action column whose text is the press's green or the
  // release's blue, from the top: a letter for each row, lines of one
  // colour apart by less than a row's gap counted as one.
  const auto actions = [&] {
    const XServer::Size size = x.sizeOf(inspector);
    const std::vector<unsigned long> shown = x.pixels(inspector, 0, 0, 80, size.height);
    std::string rows;
    char last = 0;
    int lastY = -100;
    // Below the table's header row.
    for (int y = clearRow + 80; y < size.height && shown.size() == size_t(80 * size.height); ++y) {
      size_t green = 0, blue = 0;
      for (int px = 8; px < 80; ++px) {
        const unsigned long p = shown[size_t(y * 80 + px)];
        const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
        green += g > 180 && g - r > 80 && g - b > 80;
        blue += b > 180 && b - r > 60 && b - g > 60 && r > 100;
      }
      const char kind = green > 2 ? 'p' : blue > 2 ? 'r' : 0;
      if (kind == 0) continue;
      if (kind != last || y - lastY > 8) rows += kind;
      last = kind;
      lastY = y;
    }
    return rows;
  };
  ASSERT_NE(actions(), "") << "the inspector's key is not listed";
  x.click(inspector, clear[0], clearRow + 4);
  ASSERT_TRUE(waitFor([&] { return actions().empty() && x.settle(inspector); })) << actions();
  x.focus(terminal);
  x.type("ab");
  std::string listed;
  EXPECT_TRUE(waitFor([&] { return (listed = actions()) == "rprp"; })) << listed;
  x.key(XK_Left, false);
  EXPECT_TRUE(waitFor([&] { return (listed = actions()) == "rprprp"; })) << listed;
}

// In the Terminal IO panel, J and Down select the next older sequence, the
// row below, K and Up the next newer; the selected row shows its details
// under it, and the list scrolls to keep the row itself in sight. Without
// a selection K picks the oldest, at the list's foot, brought to the
// window's middle.
TEST_F(InspectorDisplay, JKAndTheArrowsMoveTheTerminalIoSelection) {
  App app(home);
  const std::optional<IoPanel> io =
      ioPanel(app, "for i in $(seq 1 40); do printf '\\e[%dm' $i; done; printf '\\e[m\\n'");
  ASSERT_TRUE(io);
  const ::Window inspector = io->inspector;
  const XServer::Size size = x.sizeOf(inspector);
  // The middle of the selected row: the one band below the tools that
  // spans most of the window in the selection's blue; none without.
  const auto selected = [&]() -> std::optional<int> {
    const std::vector<unsigned long> shown = x.pixels(inspector);
    if (shown.size() != size_t(size.width) * size_t(size.height)) return std::nullopt;
    const auto blueAcross = [&](int y) {
      int blue = 0;
      for (int px = 0; px < size.width; ++px) {
        const unsigned long p = shown[size_t(y * size.width + px)];
        blue += int(p & 0xff) - int(p >> 16 & 0xff) > 30;
      }
      return blue;
    };
    // Below the tool buttons, their labels too.
    int y = io->toolRow;
    while (y < size.height && blueAcross(y) > size.width / 8) ++y;
    std::vector<int> rows;
    for (; y < size.height; ++y)
      if (blueAcross(y) > size.width / 2) rows.push_back(y);
    if (rows.size() < 8 || rows.back() - rows.front() > 60) return std::nullopt;
    return (rows.front() + rows.back()) / 2;
  };
  const auto after = [&](KeySym key) {
    x.key(key, false);
    std::optional<int> row;
    EXPECT_TRUE(waitFor([&] { return x.settle(inspector) && (row = selected()).has_value(); }))
        << XKeysymToString(key) << " left no row selected";
    return row.value_or(-1);
  };
  // A row under the pointer lights up too: it rests on the right edge,
  // clear of the rows.
  const auto pointerAway = [&] { x.pointerAt(inspector, size.width - 10, io->toolRow + 4); };
  x.focus(inspector);
  pointerAway();
  ASSERT_TRUE(x.settle(inspector));
  ASSERT_FALSE(selected()) << "a row was selected before any key";
  // The newest is the first row.
  const int newest = after(XK_j);
  EXPECT_LT(newest, io->toolRow + 120);
  const int below = after(XK_Down);
  EXPECT_GT(below, newest + 20) << "Down did not select the row below";
  EXPECT_EQ(after(XK_k), newest) << "K did not select the row above";
  EXPECT_EQ(after(XK_Up), newest) << "Up at the top moved the selection";
  EXPECT_EQ(after(XK_j), below);

  // A click on the selected row clears the selection.
  x.click(inspector, size.width / 2, below);
  pointerAway();
  ASSERT_TRUE(waitFor([&] { return x.settle(inspector) && !selected(); })) << "the click left it selected";
  const int oldest = after(XK_k);
  EXPECT_GT(oldest, size.height / 3);
  EXPECT_LT(oldest, size.height * 2 / 3) << "the oldest row was not brought to the middle";
}

}  // namespace
}  // namespace orvane::testing
