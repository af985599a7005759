// The terminal rows of the full sidebar as a user meets them: one row per
// terminal under its workspace's header, and a row dragged above another
// reorders the panes, in the sidebar and in the canvas alike, as does a
// column's cell dragged there from the navigator, and a row
// under the pointer is tinted while it is there, and not once the sidebar
// hid under the pointer and came back, and one whose menu is
// open is marked as its target until it closes. A new terminal's row
// fades in as it slides into place, at once when the desktop asks for
// less motion, and a known program's tile takes its brand's colour, on its
// row and on its folded workspace's header; a drag from the list's blank
// space moves the window, and rows scrolled under the pinned header of
// their workspace do not show through it. A row
// is told
// by its title, the folder its shell is in, whose length sets how far the
// title's text reaches; the canvas's order is read from the session the
// application saves.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

#include <set>

namespace orvane::testing {
namespace {

// Folders of clearly different name lengths, one per terminal.
const std::vector<std::string> kFolders{"a", "bbbbbbbb", "cccccccccccccccc"};

class SidebarRowsDisplay : public AutomationDisplay {
 protected:
  // The shells' folders down the first workspace's canvas, once the
  // saved session has three terminals.
  std::vector<std::string> canvasFolders() {
    std::vector<std::string> out;
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return out;
    const json& workspaces = session["groups"][0]["workspaces"];
    if (workspaces.empty()) return out;
    const std::function<void(const json&)> walk = [&](const json& node) {
      if (node.contains("terminal")) {
        out.push_back(fs::path(node["terminal"].value("directory", "")).filename().string());
      } else if (node.contains("split")) {
        walk(node["split"]["first"]);
        walk(node["split"]["second"]);
      }
    };
    for (const json& column : workspaces[0]["canvas"]["columns"]) walk(column["layout"]);
    return out;
  }

  // The rows of the sidebar's list, top to bottom: the vertical middle of
  // each line of text and the rightmost column of its letters.
  struct Row {
    int middle;
    int reach;
  };
  std::vector<Row> rows() {
    constexpr int kLeft = 50, kRight = 240, kTop = 30;
    const int height = x.sizeOf(window).height - kTop;
    const std::vector<unsigned long> area = x.pixels(window, kLeft, kTop, kRight - kLeft, height);
    if (area.empty()) return {};
    const auto dark = [&](int column, int y) {
      const unsigned long p = area[size_t(y * (kRight - kLeft) + column)];
      // Grey or black letters; the accent of a selected card's edge is no text.
      return std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 160;
    };
    std::vector<bool> text(size_t(height), false);
    for (int y = 0; y < height; ++y)
      for (int column = 0; column < kRight - kLeft && !text[size_t(y)]; ++column) text[size_t(y)] = dark(column, y);
    std::vector<Row> out;
    for (int middle : XServer::runMiddles(text, 6)) {
      int reach = 0;
      for (int y = std::max(0, middle - 6); y < std::min(height, middle + 6); ++y)
        for (int column = 0; column < kRight - kLeft; ++column)
          if (dark(column, y)) reach = std::max(reach, column);
      out.push_back({middle + kTop, reach + kLeft});
    }
    return out;
  }
  // The folders of the terminal rows, known by their titles' reach; the
  // first row is the workspace's header.
  std::vector<std::string> sidebarFolders() {
    const std::vector<Row> found = rows();
    if (found.size() != kFolders.size() + 1) return {};
    std::vector<std::pair<int, size_t>> byReach;
    for (size_t i = 1; i < found.size(); ++i) byReach.push_back({found[i].reach, i - 1});
    std::sort(byReach.begin(), byReach.end());
    std::vector<std::string> out(kFolders.size());
    for (size_t rank = 0; rank < byReach.size(); ++rank) out[byReach[rank].second] = kFolders[rank];
    return out;
  }

  // Pixels of a box of the window within a few steps of Python's brand
  // colour, 3776AB.
  long pythonBlue(int left, int top, int width, int height) {
    const std::vector<unsigned long> area = x.pixels(window, left, top, width, height);
    return std::ranges::count_if(area, [](unsigned long p) {
      const long r = long(p >> 16 & 0xff), g = long(p >> 8 & 0xff), b = long(p & 0xff);
      return std::abs(r - 0x37) < 12 && std::abs(g - 0x76) < 12 && std::abs(b - 0xab) < 12;
    });
  }

  // Right-clicks the sidebar's blank space and chooses "Full Sidebar".
  void chooseFullSidebar(pid_t pid) {
    x.click(window, 20, x.sizeOf(window).height - 60, 3);
    std::vector<int> lines;
    const std::optional<::Window> menu = x.menuOfLines(pid, 3, lines);
    ASSERT_TRUE(menu) << "no sidebar menu of three items";
    x.click(*menu, x.sizeOf(*menu).width / 2, lines[0]);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(pid).empty() && x.keyboardFree(); }, 20s))
        << "the menu stayed";
  }

  // Starts the application with its one terminal's row unfolded under its
  // workspace's header in the full sidebar; the header's middle.
  void openOneRow(App& app, int& header) {
    window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(chooseFullSidebar(app.pid()));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s));
    header = rows()[0].middle;
    x.click(window, 130, header);
    x.click(window, 130, header);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, 20s)) << "not a header and a terminal row";
  }

  // Starts the application with one workspace of three terminals, each
  // in its own folder, shown in the full sidebar with its rows unfolded.
  void openThreeRows(App& app) {
    for (const std::string& folder : kFolders) fs::create_directories(home / folder);
    window = start(app);
    ASSERT_NE(window, 0u);
    x.type("cd ~/" + kFolders[0] + "\n");
    for (size_t i = 1; i < kFolders.size(); ++i) {
      ASSERT_TRUE(waitFor([&] { return canvasFolders().size() == i && canvasFolders().back() == kFolders[i - 1]; }))
          << "the terminal did not reach its folder";
      x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
      ASSERT_TRUE(waitFor([&] { return canvasFolders().size() == i + 1; })) << "no split";
      x.type("cd ~/" + kFolders[i] + "\n");
    }
    ASSERT_TRUE(waitFor([&] { return canvasFolders() == kFolders; })) << "the terminals are not in their folders";
    ASSERT_NO_FATAL_FAILURE(chooseFullSidebar(app.pid()));
    // A new workspace shows folded in the sidebar: its header alone.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s))
      << "no workspace header alone: " << rows().size() << " lines of text";
    const int header = rows()[0].middle;
    x.click(window, 130, header);
    x.click(window, 130, header);
    ASSERT_TRUE(waitFor([&] { return sidebarFolders() == kFolders; }, 20s))
        << "the sidebar shows " << rows().size() << " rows, not a header and the three terminals in order";
  }

  // Starts the application with two terminals, the second split below the
  // first and taking the keys, shown in the full sidebar under their
  // workspace's unfolded header; the terminals' IDs.
  void openTwoRows(App& app, std::string& first, std::string& second) {
    window = start(app);
    ASSERT_NE(window, 0u);
    first = focusedShell();
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; })) << "no second terminal";
    ASSERT_NO_FATAL_FAILURE(chooseFullSidebar(app.pid()));
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s));
    const int header = rows()[0].middle;
    x.click(window, 130, header);
    x.click(window, 130, header);
    // Taken where they rest, once they have faded and slid into place.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3 && x.settle(window); }, 20s))
        << "not a header and two terminal rows";
  }

  // A band across the row whose middle is `row`, `width` wide from the
  // sidebar's left; the band once it holds still.
  std::vector<unsigned long> rowBand(int row, int width) { return x.pixels(window, 8, row - 10, width, 20); }
  bool stillBand(int row, int width, std::vector<unsigned long>& shown) {
    return waitFor([&] {
      std::vector<unsigned long> now = rowBand(row, width);
      return std::exchange(shown, now) == now && x.settle(window);
    });
  }
  // The band with the pointer on the terminal, then with it on the row.
  void hoverRow(int row, int width, std::vector<unsigned long>& away, std::vector<unsigned long>& hovered) {
    const XServer::Size size = x.sizeOf(window);
    x.pointerAt(window, size.width * 3 / 4, size.height / 2);
    ASSERT_TRUE(stillBand(row, width, away)) << "the row does not hold still";
    x.pointerAt(window, 130, row);
    ASSERT_TRUE(waitFor([&] { return rowBand(row, width) != away; }, 20s)) << "the row shows no hover";
    ASSERT_TRUE(stillBand(row, width, hovered)) << "the hovered row does not hold still";
  }

  // With two rows open: the second terminal reads a line (`read`'s
  // `options`) into got.txt, and the first row is dragged over it, the
  // button still down; where the pointer stands on the screen.
  XServer::Place dragTheFirstRowOverTheSecondReading(const std::string& options) {
    const XServer::Size size = x.sizeOf(window);
    const int fromY = rows()[1].middle;
    const int toX = size.width * 3 / 4, toY = size.height * 7 / 8;
    x.click(window, toX, toY);
    x.type(": >$HOME/reading; IFS= read -r " + options + " got; echo \"$got\" >$HOME/got.txt\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "reading"); })) << "the second terminal took no keys";
    x.pointerAt(window, 130, fromY);
    x.button(1, true);
    for (int step = 1; step <= 40; ++step) {
      x.pointerAt(window, 130 + (toX - 130) * step / 40, fromY + (toY - fromY) * step / 40);
    }
    return {x.placeOf(window).x + toX, x.placeOf(window).y + toY};
  }
  // Drags the row at `from` to `to` (window coordinates), in small steps.
  void drag(int from, int to) {
    x.pointerAt(window, 130, from);
    x.button(1, true);
    const int step = to < from ? -6 : 6;
    for (int y = from + step; step < 0 ? y >= to : y <= to; y += step) x.pointerAt(window, 130, y);
    x.button(1, false);
  }

  // The darkest letter of each line of pixels down the rows' column, 255
  // on a line without any.
  std::vector<int> darkestByLine() {
    constexpr int kLeft = 50, kRight = 240;
    const int height = x.sizeOf(window).height;
    const std::vector<unsigned long> area = x.pixels(window, kLeft, 0, kRight - kLeft, height);
    std::vector<int> out(size_t(height), 255);
    if (area.size() != size_t(height) * size_t(kRight - kLeft)) return {};
    for (int y = 0; y < height; ++y)
      for (int column = 0; column < kRight - kLeft; ++column) {
        const unsigned long p = area[size_t(y * (kRight - kLeft) + column)];
        out[size_t(y)] = std::min(out[size_t(y)], int(std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff})));
      }
    return out;
  }
  static int darkestIn(const std::vector<int>& lines, int middle) {
    int darkest = 255;
    for (int y = std::max(0, middle - 5); y < std::min(int(lines.size()), middle + 6); ++y)
      darkest = std::min(darkest, lines[size_t(y)]);
    return darkest;
  }

  // Opens a second terminal beside the first, whose row shows unfolded in
  // the full sidebar, and gives the darkest letter where the new row comes
  // to rest in every frame seen from before the split until the rows stand
  // still; the first is before the split, the last at rest.
  std::vector<int> watchANewRow(App& app) {
    window = start(app);
    EXPECT_NE(window, 0u);
    if (window == 0) return {};
    chooseFullSidebar(app.pid());
    EXPECT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s)) << "no workspace header alone";
    if (rows().size() != 1) return {};
    const int header = rows()[0].middle;
    x.click(window, 130, header);
    x.click(window, 130, header);
    EXPECT_TRUE(waitFor([&] { return rows().size() == 2 && x.settle(window); }, 20s)) << "no terminal row";
    std::vector<std::vector<int>> frames{darkestByLine()};
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    // Read as fast as the frames come: the fade lasts a quarter second.
    size_t still = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (still < 20 && std::chrono::steady_clock::now() < deadline) {
      std::vector<int> now = darkestByLine();
      still = now == frames.back() ? still + 1 : 0;
      frames.push_back(std::move(now));
    }
    EXPECT_EQ(rows().size(), 3u) << "no row for the new terminal";
    if (rows().size() != 3) return {};
    const int middle = rows()[2].middle;
    std::vector<int> out;
    for (const std::vector<int>& frame : frames) out.push_back(darkestIn(frame, middle));
    return out;
  }
  // The frames that show the new row's letters neither absent nor whole.
  static size_t faded(const std::vector<int>& darkest) {
    if (darkest.size() < 2) return 0;
    const int before = darkest.front(), whole = darkest.back();
    return size_t(std::count_if(darkest.begin(), darkest.end(),
                                [&](int d) { return d > whole + 3 && d < before - 3; }));
  }
  static std::string seen(const std::vector<int>& darkest) {
    std::string out;
    for (int d : darkest) out += std::to_string(d) + " ";
    return out;
  }

  ::Window window = 0;
};

TEST_F(SidebarRowsDisplay, ANewTerminalsRowFadesInAsItSlidesIntoPlace) {
  App app(home);
  const std::vector<int> darkest = watchANewRow(app);
  ASSERT_GE(darkest.size(), 2u);
  ASSERT_GT(darkest.front(), darkest.back() + 100) << "the row's place was not empty before: " << seen(darkest);
  EXPECT_GT(faded(darkest), 0u) << "the row showed whole at once: " << seen(darkest);
}

// The desktop's wish for less motion, as GTK reads it from its settings.
TEST_F(SidebarRowsDisplay, WithLessMotionANewTerminalsRowShowsAtOnce) {
  fs::create_directories(home / ".config/gtk-4.0");
  std::ofstream(home / ".config/gtk-4.0/settings.ini")
      << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  App app(home);
  const std::vector<int> darkest = watchANewRow(app);
  ASSERT_GE(darkest.size(), 2u);
  ASSERT_GT(darkest.front(), darkest.back() + 100) << "the row's place was not empty before: " << seen(darkest);
  EXPECT_EQ(faded(darkest), 0u) << "the row faded in: " << seen(darkest);
}

TEST_F(SidebarRowsDisplay, ARowDraggedAboveAnotherReordersThePanesInTheSidebarAndTheCanvas) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeRows(app));
  // The rows fade and slide into place: they are taken where they rest.
  ASSERT_TRUE(x.settle(window));
  std::vector<Row> shown = rows();

  // The last terminal's row, dropped on the upper half of the first's.
  drag(shown[3].middle, shown[1].middle - 8);
  const std::vector<std::string> lastFirst{kFolders[2], kFolders[0], kFolders[1]};
  EXPECT_TRUE(waitFor([&] { return canvasFolders() == lastFirst; })) << "the canvas did not take the new order";
  EXPECT_TRUE(waitFor([&] { return sidebarFolders() == lastFirst; }, 20s)) << "the sidebar did not take it";

  // And the top one, now the last's, dropped below the bottom row.
  ASSERT_TRUE(x.settle(window));
  shown = rows();
  drag(shown[1].middle, shown[3].middle + 8);
  const std::vector<std::string> rotated{kFolders[0], kFolders[1], kFolders[2]};
  EXPECT_TRUE(waitFor([&] { return canvasFolders() == rotated; })) << "the canvas did not take the new order";
  EXPECT_TRUE(waitFor([&] { return sidebarFolders() == rotated; }, 20s)) << "the sidebar did not take it";
}

// A column's cell dragged from the navigator onto the sidebar moves the
// column's pane there, as a dragged row does.
TEST_F(SidebarRowsDisplay, ANavigatorColumnDroppedOnARowMovesItsPaneThere) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeRows(app));
  ASSERT_TRUE(x.settle(window));
  const std::vector<Row> shown = rows();
  // The navigator's column title: the dark letters above the panes,
  // right of the sidebar and below the menu bar.
  const XServer::Size size = x.sizeOf(window);
  constexpr int kLeft = 270, kTop = 26;
  const int bottom = shown[0].middle - 20;
  ASSERT_GT(bottom, kTop);
  const std::vector<unsigned long> band = x.pixels(window, kLeft, kTop, size.width - kLeft, bottom - kTop);
  std::vector<bool> text(size_t(bottom - kTop), false);
  int reach = 0;
  for (int y = 0; y < bottom - kTop; ++y)
    for (int column = 0; column < size.width - kLeft; ++column) {
      const unsigned long p = band[size_t(y * (size.width - kLeft) + column)];
      if (std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) >= 120) continue;
      text[size_t(y)] = true;
      reach = std::max(reach, column + kLeft);
    }
  const std::vector<int> titles = XServer::runMiddles(text, 6);
  ASSERT_EQ(titles.size(), 1u) << "no one title on the navigator";
  const int titleY = titles[0] + kTop;
  const int titleX = reach - 20;

  // The column's pane, the focused last one, dropped on the upper half of
  // the first row goes above it.
  x.pointerAt(window, titleX, titleY);
  x.button(1, true);
  const int toX = 130, toY = shown[1].middle - 8;
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step)
    x.pointerAt(window, titleX + (toX - titleX) * step / kSteps, titleY + (toY - titleY) * step / kSteps);
  x.button(1, false);
  const std::vector<std::string> lastFirst{kFolders[2], kFolders[0], kFolders[1]};
  EXPECT_TRUE(waitFor([&] { return canvasFolders() == lastFirst; })) << "the canvas did not take the new order";
  EXPECT_TRUE(waitFor([&] { return sidebarFolders() == lastFirst; }, 20s)) << "the sidebar did not take it";
}

// A terminal row's menu is open when that terminal's shell ends: the menu
// goes with the row, and the terminal left takes the keys.
TEST_F(SidebarRowsDisplay, ARowsMenuGoesWhenItsTerminalEnds) {
  App app(home, environment());
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));
  // The first terminal, above the second, ends when told.
  x.click(window, x.sizeOf(window).width * 3 / 4, x.sizeOf(window).height / 4);
  ASSERT_EQ(focusedShell(), first);
  x.type("until [ -e $HOME/leave ]; do sleep 0.1; done; exit\n");
  x.click(window, 130, rows()[1].middle, 3);
  std::vector<int> lines;
  const std::optional<::Window> menu = x.menuOfLines(app.pid(), 5, lines, 250);
  ASSERT_TRUE(menu) << "no row menu";
  std::ofstream(home / "leave").flush();
  EXPECT_TRUE(waitFor([&] {
    const std::vector<::Window> shown = x.popUpWindows(app.pid());
    return std::find(shown.begin(), shown.end(), *menu) == shown.end() && x.keyboardFree();
  }, 20s)) << "the menu stayed";
  EXPECT_TRUE(waitFor([&] { return rows().size() == 2; }, 20s)) << "the row stayed";
  EXPECT_EQ(focusedShell(), second) << "the keys did not reach the terminal left";
}

// The pane items of a terminal row's menu act on that terminal: it takes
// the alias typed into Set Alias…, and Close Terminal closes it.
TEST_F(SidebarRowsDisplay, ARowsMenuSetsItsTerminalsAliasAndClosesIt) {
  App app(home, environment());
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));

  // The first terminal's row: Clear Activity, then its pane items.
  const auto choose = [&](size_t line) {
    x.click(window, 130, rows()[1].middle, 3);
    std::vector<int> lines;
    // The items' grey letters are lighter than the bar's menus' ones.
    std::optional<::Window> menu = x.menuOfLines(app.pid(), 5, lines, 250);
    // Its lines move while GTK lays the menu out: read them once it is still.
    if (menu && x.settle(*menu)) menu = x.menuOfLines(app.pid(), 5, lines, 250);
    ASSERT_TRUE(menu) << "no menu of Clear Activity, Set Title, Set Alias, Copy Terminal ID and Close Terminal";
    x.click(*menu, x.sizeOf(*menu).width / 3, lines[line]);
    // A row's tool tip may show under the pointer meanwhile.
    ASSERT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.popUpWindows(app.pid());
      return std::find(shown.begin(), shown.end(), *menu) == shown.end() && x.keyboardFree();
    }, 20s)) << "the menu stayed";
  };
  ASSERT_NO_FATAL_FAILURE(choose(2));
  const std::optional<::Window> alert = dialog(app.pid(), window);
  ASSERT_TRUE(alert) << "Set Alias asked nothing";
  x.type("build\n");
  ASSERT_TRUE(waitFor([&] {
    const std::vector<::Window> shown = x.windowsOf(app.pid());
    return std::find(shown.begin(), shown.end(), *alert) == shown.end();
  })) << "the alert stayed";
  const auto aliases = [&] {
    static int serial = 0;
    const fs::path file = home / ("list-" + std::to_string(++serial));
    x.focus(window);
    x.type("$Q list >" + file.string() + "\n");
    std::map<std::string, std::string> out;
    const std::vector<json> lists = replies(file, 1);
    const json listed = lists.empty() ? json() : data(lists[0]);
    if (!listed.is_object()) return out;
    for (const json& terminal : listed["terminals"]) out[terminal.value("id", "")] = terminal.value("alias", "");
    return out;
  };
  std::map<std::string, std::string> listed = aliases();
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[second], "") << "the focused terminal took the alias";
  EXPECT_TRUE(std::ranges::any_of(listed, [](const auto& t) { return t.second == "build"; })) << "no terminal is @build";

  ASSERT_NO_FATAL_FAILURE(choose(4));
  EXPECT_TRUE(waitFor([&] { return rows().size() == 2; }, 20s)) << "the row's terminal did not close";
  listed = aliases();
  EXPECT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed.contains(second)) << "the other terminal closed";
}

// A terminal row under the pointer takes the hover tint, and gives it up
// when the pointer leaves for the terminal.
TEST_F(SidebarRowsDisplay, ARowUnderThePointerTakesTheHoverTint) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));

  // The first terminal's row, not the focused one's, away from the pointer.
  const XServer::Size size = x.sizeOf(window);
  const int row = rows()[1].middle;
  const auto band = [&] { return x.pixels(window, 8, row - 10, 240, 20); };
  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  std::vector<unsigned long> away;
  ASSERT_TRUE(waitFor([&] {
    std::vector<unsigned long> now = band();
    return std::exchange(away, now) == now && x.settle(window);
  })) << "the row does not hold still";
  x.pointerAt(window, 130, row);
  EXPECT_TRUE(waitFor([&] { return band() != away; }, 20s)) << "the row shows no hover";
  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  EXPECT_TRUE(waitFor([&] { return band() == away; }, 20s)) << "the hover stayed after the pointer left";
}

// The sidebar hidden by its chord while the pointer rests on a row, and
// shown again once the pointer is on the terminal: the row shows no hover.
TEST_F(SidebarRowsDisplay, ARowHiddenUnderThePointerShowsNoHoverWhenItComesBack) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));
  const XServer::Size size = x.sizeOf(window);
  const int row = rows()[1].middle;
  const auto band = [&] { return rowBand(row, 240); };
  std::vector<unsigned long> away, hovered, hidden;
  ASSERT_NO_FATAL_FAILURE(hoverRow(row, 240, away, hovered));

  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return band() != hovered && band() != away; }, 20s)) << "the sidebar stayed";
  ASSERT_TRUE(stillBand(row, 240, hidden)) << "the hidden sidebar's place does not hold still";
  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return band() != hidden && x.settle(window); }, 20s)) << "the sidebar did not come back";
  EXPECT_TRUE(waitFor([&] { return band() == away; }, 20s)) << "the row came back with its hover";
}

// A terminal row whose menu is open shows itself as the menu's target,
// apart from its hover tint, until the menu closes.
TEST_F(SidebarRowsDisplay, ARowShowsItselfAsItsOpenMenusTarget) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));

  // The first terminal's row, left of where its menu opens.
  const XServer::Size size = x.sizeOf(window);
  const int row = rows()[1].middle;
  const auto band = [&] { return rowBand(row, 100); };
  std::vector<unsigned long> away, hovered, open;
  ASSERT_NO_FATAL_FAILURE(hoverRow(row, 100, away, hovered));

  x.click(window, 130, row, 3);
  std::vector<int> lines;
  const std::optional<::Window> menu = x.menuOfLines(app.pid(), 5, lines, 250);
  ASSERT_TRUE(menu) << "no menu of Clear Activity, Set Title, Set Alias, Copy Terminal ID and Close Terminal";
  ASSERT_TRUE(stillBand(row, 100, open)) << "the row does not hold still under its menu";
  EXPECT_TRUE(open != away) << "the row under its open menu looks as it does unmarked";
  EXPECT_TRUE(open != hovered) << "the row under its open menu shows only its hover";

  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s))
      << "the menu stayed";
  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  EXPECT_TRUE(waitFor([&] { return band() == away; }, 20s)) << "the row stayed marked after its menu closed";
}

// A terminal's row dragged out of the sidebar and dropped on another
// terminal gives that terminal the dragged one's ID, as a paste.
TEST_F(SidebarRowsDisplay, ARowDroppedOnATerminalPastesItsTerminalsID) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));
  ASSERT_EQ(first.size(), 32u) << first;
  // The second terminal, below the first, waits for the ID's characters.
  ASSERT_NO_FATAL_FAILURE(dragTheFirstRowOverTheSecondReading("-n 32"));
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "got.txt") == first + "\n"; }))
      << "the second terminal read \"" << readFile(home / "got.txt") << "\"";
}

// A dragged row's picture follows the pointer, just below and right of it;
// Escape ends the drag there: the picture goes and the release over the
// other terminal pastes nothing.
TEST_F(SidebarRowsDisplay, ARowsPictureFollowsTheDragAndEscapeDropsNothing) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));
  const size_t windows = x.windowsOf(app.pid()).size();
  const XServer::Place pointer = dragTheFirstRowOverTheSecondReading("");
  std::optional<::Window> picture;
  EXPECT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid())) {
      const XServer::Place at = x.placeOf(w);
      if (w != window && std::abs(at.x - pointer.x - 12) <= 2 && std::abs(at.y - pointer.y - 12) <= 2) picture = w;
    }
    return picture.has_value();
  })) << "no picture of the row beside the pointer";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == windows; })) << "the picture stayed";
  x.button(1, false);
  x.type("typed\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "got.txt") == "typed\n"; }))
      << "the second terminal read \"" << readFile(home / "got.txt") << "\"";
}

// A program the icon table knows shows its tile in its brand's colour on
// its terminal's row: Python's blue, where the shell's tile had none.
TEST_F(SidebarRowsDisplay, AKnownProgramsTileTakesItsBrandsColour) {
  App app(home);
  int header = 0;
  ASSERT_NO_FATAL_FAILURE(openOneRow(app, header));
  // Pixels of the sidebar in Python's blue.
  const auto branded = [&] { return pythonBlue(0, 0, 240, x.sizeOf(window).height); };
  ASSERT_TRUE(x.settle(window));
  const long before = branded();
  x.type("exec python3 -c 'import time; time.sleep(600)'\n");
  EXPECT_TRUE(waitFor([&] { return branded() > before + 40; }, 20s))
      << branded() << " pixels of the brand's colour, " << before << " before";
}

// A folded workspace's header shows the tiles of its terminals after its
// title: Python's blue once it runs there, beside the header's text; the
// unfolded header leaves the tiles to its rows.
TEST_F(SidebarRowsDisplay, AFoldedWorkspacesHeaderShowsItsTerminalsTiles) {
  App app(home);
  window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(chooseFullSidebar(app.pid()));
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s)) << "not one folded header";
  const int header = rows()[0].middle;
  // Pixels of Python's blue in the header's band, right of its disclosure.
  const auto branded = [&] { return pythonBlue(50, header - 12, 190, 24); };
  ASSERT_TRUE(x.settle(window));
  const long before = branded();
  x.type("exec python3 -c 'import time; time.sleep(600)'\n");
  EXPECT_TRUE(waitFor([&] { return branded() > before + 40; }, 20s))
      << branded() << " pixels of the brand's colour in the header, " << before << " before";

  x.click(window, 130, header);
  x.click(window, 130, header);
  ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, 20s)) << "not a header and a terminal row";
  EXPECT_TRUE(waitFor([&] { return branded() <= before + 5; }, 20s))
      << "the unfolded header still shows the tile: " << branded() << " pixels";
}

// A drag from the list's blank space below the rows moves the window, and
// a press there leaves the rows as they were.
TEST_F(SidebarRowsDisplay, ADragFromTheListsBlankSpaceMovesTheWindow) {
  App app(home);
  window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(chooseFullSidebar(app.pid()));
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, 20s)) << "not one folded header";
  const XServer::Place before = x.placeOf(window);
  const int fromX = 130, fromY = x.sizeOf(window).height / 2;
  x.pointerAt(window, fromX, fromY);
  x.button(1, true);
  for (int step = 1; step <= 8; ++step) x.pointerAt(window, fromX + 10 * step, fromY + 6 * step);
  x.button(1, false);
  XServer::Place after = before;
  EXPECT_TRUE(waitFor([&] {
    after = x.placeOf(window);
    return after.x >= before.x + 60 && after.y >= before.y + 30;
  })) << "the window stayed at " << after.x << "," << after.y << " from " << before.x << "," << before.y;
  EXPECT_EQ(rows().size(), 1u) << "the press unfolded the workspace";
}

// With more terminals than the list shows, the workspace's header stays
// pinned at the top as the list scrolls, and the rows passing under it do
// not show through its card: the header looks the same at every step.
TEST_F(SidebarRowsDisplay, RowsScrolledUnderThePinnedHeaderDoNotShowThroughIt) {
  App app(home);
  std::string first, second;
  ASSERT_NO_FATAL_FAILURE(openTwoRows(app, first, second));
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(splitBesideFocused().empty()) << "no terminal " << i + 3;
  const XServer::Size size = x.sizeOf(window);
  const int header = rows()[0].middle;
  const auto headerBand = [&] { return x.pixels(window, 8, header - 12, 232, 24); };
  const auto below = [&] { return x.pixels(window, 8, header + 20, 232, size.height - header - 40); };
  x.pointerAt(window, 130, size.height * 3 / 4);
  const auto scrollDown = [&] {
    XTestFakeButtonEvent(x.display, Button5, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button5, False, CurrentTime);
    XSync(x.display, False);
  };
  std::vector<unsigned long> band, list = below();
  const auto stillAfterScrolling = [&] {
    const std::vector<unsigned long> before = list;
    scrollDown();
    return waitFor([&] { return (list = below()) != before && x.settle(window); }, 20s);
  };
  ASSERT_TRUE(waitFor([&] { return x.settle(window); }, 20s)) << "the sidebar does not hold still";
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(stillAfterScrolling()) << "the list did not scroll at step " << step;
    const std::vector<unsigned long> now = headerBand();
    if (step > 0) {
      EXPECT_EQ(now, band) << "the rows under the header showed through it at step " << step;
    }
    band = now;
  }
}

// A terminal's reported progress fills the bar under its row by its
// percent, sweeps it when the progress has no end, and the bar goes when
// the report is withdrawn or the program resets the terminal.
TEST_F(SidebarRowsDisplay, ATerminalsReportedProgressFillsTheBarUnderItsRow) {
  App app(home);
  int header = 0;
  ASSERT_NO_FATAL_FAILURE(openOneRow(app, header));

  // Pixels of the accent's blue in the sidebar, below the header.
  const int top = header + 10;
  const auto accentMask = [&] {
    const std::vector<unsigned long> area = x.pixels(window, 8, top, 232, x.sizeOf(window).height - top);
    std::vector<bool> mask(area.size());
    for (size_t i = 0; i < area.size(); ++i) {
      const unsigned long r = area[i] >> 16 & 0xff, g = area[i] >> 8 & 0xff, b = area[i] & 0xff;
      mask[i] = b > 190 && r < 90 && g > 70 && g < 170;
    }
    return mask;
  };
  const auto accent = [&] {
    const std::vector<bool> mask = accentMask();
    return std::count(mask.begin(), mask.end(), true);
  };
  const auto still = [&] {
    long before = -1;
    return waitFor([&] { return std::exchange(before, accent()) == before && x.settle(window); });
  };
  ASSERT_TRUE(still()) << "the sidebar does not hold still";
  const long none = accent();
  const std::vector<bool> before = accentMask();
  x.type("printf '\\e]9;4;1;60\\a'\n");
  EXPECT_TRUE(waitFor([&] { return accent() > none + 100; }, 20s))
      << "no filled bar: " << accent() << " accent pixels, " << none << " before the report";
  // The rows the filled bar lies on, and its left end: the rows holding
  // one run of new accent as long as 60 % of a bar (a card's accent edge
  // that grows with its row runs along it whole, and is no bar).
  std::set<size_t> barRows;
  int barLeft = 232;
  {
    const std::vector<bool> filled = accentMask();
    for (size_t y = 0; (y + 1) * 232 <= std::min(filled.size(), before.size()); ++y) {
      for (int column = 0, run = 0; column <= 232; ++column) {
        const size_t i = y * 232 + size_t(column);
        if (column < 232 && filled[i] && !before[i]) {
          ++run;
          continue;
        }
        if (run >= 30 && run <= 180) {
          barRows.insert(y);
          barLeft = std::min(barLeft, column - run);
        }
        run = 0;
      }
    }
  }
  ASSERT_FALSE(barRows.empty()) << "no row of the filled bar";

  // Progress without an end sweeps a third of the bar from side to side.
  x.type("printf '\\e]9;4;3\\a'\n");
  // The left end of the bar's accent.
  const auto leftmost = [&] {
    const std::vector<bool> mask = accentMask();
    std::optional<int> left;
    for (size_t y : barRows)
      for (int column = barLeft; column < 232 && (y + 1) * 232 <= mask.size(); ++column)
        if (mask[y * 232 + size_t(column)] && !before[y * 232 + size_t(column)]) left = std::min(left.value_or(232), column);
    return left;
  };
  std::set<int> seen;
  EXPECT_TRUE(waitFor([&] {
    if (const std::optional<int> left = leftmost()) seen.insert(*left);
    return seen.size() >= 3 && *seen.rbegin() - *seen.begin() > 20;
  }, 20s)) << "the bar for progress without an end does not sweep: its left end at " << seen.size() << " places";
  x.type("printf '\\e]9;4;0\\a'\n");
  EXPECT_TRUE(waitFor([&] { return accent() < none + 20; }, 20s)) << "the bar stayed after the report ended";

  // A program's full reset withdraws its progress too. The program goes on
  // reporting until just before it resets (the next command, or a report
  // left unrenewed for a while, would take the bar as well). It runs in the
  // background: a running command's progress shows on the command's line.
  std::ofstream(home / "reset.sh") << "until [ -e \"$HOME/go\" ]; do printf '\\e]9;4;1;60\\a'; sleep 0.2; done\n"
                                      "printf '\\ec'\nexec sleep 600\n";
  x.type("bash $HOME/reset.sh &\n");
  EXPECT_TRUE(waitFor([&] { return accent() > none + 100; }, 20s)) << "no filled bar the second time";
  std::ofstream(home / "go");
  EXPECT_TRUE(waitFor([&] { return accent() < none + 20; }, 10s)) << "the bar stayed after a full reset";
}

}  // namespace
}  // namespace orvane::testing
