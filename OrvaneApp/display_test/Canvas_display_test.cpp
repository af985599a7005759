// The canvas as a user meets it: the split key makes a second pane with a
// shell of its own, the focus keys move between panes and what is typed
// reaches the focused one only, a new column scrolls the canvas to it, the
// move-column chords carry a column past its neighbour, a pinned column
// stays in sight undimmed while the columns after it scroll, and
// dragging the divider between two panes gives both new grid sizes, as
// their programs read them, which the equalize chord or a double click on
// the divider shares out evenly again, a column's edge dragged narrows it
// and a double click on it fits it to the viewport, to its text with
// Shift and to the default width with Alt, Fit Column to Text and to
// Default Width give the terminal the columns its text or a new terminal
// takes, the move chords carry a column past its neighbour and back, and
// a column's edge held as its
// column closes resizes no other, Escape during the drag of a divider or
// a column's edge puts it back, a press with Super and Alt held drags
// the canvas along, a column chosen in the navigator takes the focus and comes into view, a
// column's boundary dragged on the navigator resizes it and gives the keys
// back, and the navigator's menus pin a column,
// move the bar and turn on program icons that follow the foreground
// program, and a divider's menu goes with a pane it stands beside and
// the chrome's menus with the workspace they were opened in;
// with a dark theme the bar is dark and its column titles stand out;
// the rings around panes a divider resizes, a notification's mark and the
// pointer's highlight on the navigator, and the secure-input badge show;
// pan mode shows an open hand over the panes; with the sidebar hidden the
// window's left edge points right, and a drag from it shows the sidebar;
// the space beside a lone narrowed column shows the logo; a column a
// wider or full-screen window brings into sight is seen again, and out of
// sight once full screen ends.
// Every shell writes its terminal's identifier to a file when it starts.
#include <nlohmann/json.hpp>

#include <array>
#include <sstream>

#include "OrvaneApp/display_test/MouseRecorder_test_util.h"
#include "OrvaneApp/display_test/PngPixels_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class CanvasDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (home.empty()) return;
    fs::create_directories(home / "started");
    // A prompt of the same width on any machine: the usual one holds the
    // user and host names, and a long one reaches where the tests look for
    // a divider or measure the widest line.
    std::ofstream(home / ".bashrc") << "touch \"$HOME/started/$ORVANE_TERMINAL_ID\"\nPS1='\\w\\$ '\n";
    std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  }

  // Chooses Pan Canvas, the View menu's third line from its end.
  void togglePanMode(App& app, ::Window window) { chooseViewItem(app, window, 3); }
  // The View menu's item this many rows from its end.
  void chooseViewItem(App& app, ::Window window, size_t fromEnd) {
    const std::vector<int> titles = x.menuTitles(window);
    ASSERT_GT(titles.size(), 3u) << "the menu bar shows " << titles.size() << " titles";
    x.click(window, titles[3], 11);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == 1; }, 20s)) << "no menu opened";
    const ::Window menu = x.popUpWindows(app.pid()).front();
    ASSERT_TRUE(x.settle(menu));
    const int height = x.sizeOf(menu).height;
    std::vector<int> lines = x.menuRows(menu);
    std::erase_if(lines, [&](int line) { return line < 30 || line > height - 30; });
    ASSERT_GE(lines.size(), 3u);
    x.click(menu, x.sizeOf(menu).width / 3, lines[lines.size() - fromEnd]);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s))
        << "the menu stays open";
  }

  // Starts the application and waits for its one shell to take the keys:
  // that shell's identifier, or empty when it did not.
  std::string startWithOneShell(App& app, ::Window& window) {
    window = start(app);
    if (window == 0 || !waitFor([&] { return shells().size() == 1; })) return {};
    const std::string id = shells().front();
    return focusedShell() == id ? id : std::string();
  }
  // The same, then a second column whose shell takes the keys: both
  // shells' identifiers, left first, or empty ones when that failed.
  std::pair<std::string, std::string> startWithTwoColumns(App& app, ::Window& window) {
    const std::string left = startWithOneShell(app, window);
    if (left.empty()) return {};
    chord({XK_Control_L, XK_Shift_L}, XK_d);
    const std::string right = newShell({left});
    if (right.empty() || !waitFor([&] { return focusedShell() == right; })) return {};
    return {left, right};
  }
  // Two columns as wide as the window, the right one running a program
  // that asked for visibility reports, and the left one with the keys and
  // in view: where in the program's reports it heard itself go out of
  // sight, or npos when it did not.
  size_t hideAListeningRightColumn(App& app, ::Window& window, std::string& left) {
    const auto shells = startWithTwoColumns(app, window);
    left = shells.first;
    if (shells.second.empty()) return std::string::npos;
    x.type("stty -echo -icanon; printf '\\033[?2033h'; cat -v >$HOME/heard.txt\n");
    if (!waitFor([&] { return fs::exists(home / "heard.txt"); })) return std::string::npos;
    chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_Left);
    waitFor([&] { return readFile(home / "heard.txt").find("^[[?999;2n") != std::string::npos; }, 20s);
    return readFile(home / "heard.txt").find("^[[?999;2n");
  }

  std::vector<std::string> shells() const {
    std::vector<std::string> ids;
    for (const auto& entry : fs::directory_iterator(home / "started")) ids.push_back(entry.path().filename());
    return ids;
  }
  // The shell that started besides `known`, once there is one.
  std::string newShell(const std::vector<std::string>& known) const {
    std::string found;
    waitFor([&] {
      for (const std::string& id : shells())
        if (std::find(known.begin(), known.end(), id) == known.end()) found = id;
      return !found.empty();
    });
    return found;
  }

  // The grid of a terminal as its program reads it: rows and columns.
  std::pair<int, int> gridOf(const std::string& id) {
    const fs::path file = home / ("size-" + id);
    fs::remove(file);
    if (!runTyped("stty size >$HOME/size-$ORVANE_TERMINAL_ID")) return {};
    std::istringstream text(readFile(file));
    std::pair<int, int> grid;
    text >> grid.first >> grid.second;
    return grid;
  }

  // A chord, then a moment for the window to take it in.
  void chord(std::initializer_list<KeySym> modifiers, KeySym key) {
    x.chord(modifiers, key);
    std::this_thread::sleep_for(100ms);
  }

  // The right edge of a column filling the window's right half, at row
  // `down`: where the pointer, walked from the right, first says it
  // resizes sideways; -1 when it never does.
  int columnEdge(::Window window, int down, std::optional<int> least = std::nullopt) {
    const int width = x.sizeOf(window).width;
    for (int across = width - 2; across > least.value_or(width / 2); across -= 3) {
      x.pointerAt(window, across, down);
      if (pointerShape(x) == "col-resize") return across;
    }
    return -1;
  }

  // A double click on the last column's boundary, at the bar's trailing
  // end (the middle of the run over which the pointer says it resizes
  // sideways), with the bar looked for at `probe` across.
  void doubleClickTheLastBoundary(::Window window, int probe) {
    const XServer::Size size = x.sizeOf(window);
    std::optional<int> row;
    ASSERT_TRUE(waitFor([&] { return (row = navigatorRow(window, probe)).has_value(); }, 20s))
        << columnRuns(window, probe);
    int first = -1, last = -1;
    for (int across = size.width - 2; across > size.width / 2 && (last < 0 || last == across + 2); across -= 2) {
      x.pointerAt(window, across, *row);
      if (pointerShape(x) != "col-resize") continue;
      if (first < 0) first = across;
      last = across;
    }
    ASSERT_GT(first, 0) << "no boundary on the bar";
    x.click(window, (first + last) / 2, *row);
    x.click(window, (first + last) / 2, *row);
  }

  // Whether what `read` gives comes above `least` and then stays put for
  // half a second (a glide or a fit has ended), with the value in `value`.
  bool settles(const std::function<double()>& read, double& value, double least) {
    value = -1;
    auto since = std::chrono::steady_clock::now();
    return waitFor([&] {
      const double now = read();
      if (now != value) {
        value = now;
        since = std::chrono::steady_clock::now();
      }
      return value > least && std::chrono::steady_clock::now() - since > 500ms;
    }, 20s);
  }

  // One shell in one column, and the column's saved width.
  void startWithOneColumn(App& app, ::Window& window, double& width) {
    ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
    ASSERT_TRUE(waitFor([&] { return (width = onlyColumnWidth()) > 0; })) << savedCanvas().dump();
  }

  // The saved width of the canvas's one column; 0 while it has not one.
  double onlyColumnWidth() const {
    const json columns = savedCanvas().value("columns", json::array());
    return columns.size() == 1 ? columns[0].value("width", 0.0) : 0.0;
  }

  // The saved canvas of the first window's selected workspace; an empty
  // object while there is none to read (the file may be half written).
  json savedCanvas() const {
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || !session["groups"].is_array() ||
        session["groups"].empty() || !session["groups"][0].is_object())
      return json::object();
    const json& group = session["groups"][0];
    const json selected = group.value("selectedWorkspace", json(0));
    if (!selected.is_number_unsigned() || !group.contains("workspaces") || !group["workspaces"].is_array() ||
        group["workspaces"].size() <= selected.get<size_t>())
      return json::object();
    const json canvas = group["workspaces"][selected.get<size_t>()].value("canvas", json::object());
    return canvas.is_object() ? canvas : json::object();
  }

  // The middle row of the gap between two panes stacked in a column, read
  // down one column of the window's pixels: a short run a shade off the
  // panes' background, but for the divider's line across it, with the
  // background above and below it. Text is far from the background and
  // no line, the window's chrome borders no pane.
  std::optional<int> dividerRow(::Window window, int across) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, size.height);
    const std::vector<unsigned long> left = x.pixels(window, across - 40, 0, 1, size.height);
    const std::vector<unsigned long> right = x.pixels(window, across + 40, 0, 1, size.height);
    if (column.empty() || left.size() != column.size() || right.size() != column.size()) return std::nullopt;
    const auto line = [&](size_t y) { return left[y] == column[y] && right[y] == column[y]; };
    // The panes' background: the colour of the longest run.
    unsigned long background = column.front();
    size_t longest = 0;
    for (size_t at = 0; at < column.size();) {
      size_t end = at;
      while (end < column.size() && column[end] == column[at]) ++end;
      if (end - at > longest) longest = end - at, background = column[at];
      at = end;
    }
    std::optional<int> best;
    for (size_t at = 1; at < column.size(); ++at) {
      if (column[at - 1] != background || column[at] == background) continue;
      size_t end = at;
      while (end < column.size() && column[end] != background &&
             (XServer::distance(column[end], background) < 60 || line(end)))
        ++end;
      const size_t length = end - at;
      if (end < column.size() && column[end] == background && length >= 3 && length <= 30) {
        const int middle = int(at + length / 2);
        if (!best || std::abs(middle - size.height / 2) < std::abs(*best - size.height / 2)) best = middle;
      }
      at = end;
    }
    return best;
  }

  // The middle row of the navigator's track down one column of the
  // window: the run closest above the panes that stands out from the
  // chrome around them, and ends below the top of the window (the menu
  // bar stands out from the chrome too).
  std::optional<int> navigatorRow(::Window window, int across) {
    const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, x.sizeOf(window).height);
    const unsigned long background = column.empty() ? 0 : column[column.size() * 3 / 4];
    size_t paneTop = 0;
    while (paneTop < column.size() && column[paneTop] != background) ++paneTop;
    if (paneTop == 0 || paneTop == column.size()) return std::nullopt;
    const unsigned long chrome = column[paneTop - 1];
    size_t end = paneTop;
    while (end > 0 && XServer::distance(column[end - 1], chrome) <= 15) --end;
    size_t start = end;
    while (start > 0 && XServer::distance(column[start - 1], chrome) > 15) --start;
    if (end - start < kTrackLeast || start == 0) return std::nullopt;
    return int(start + end) / 2;
  }
  // Fewer rows than the track, more than the chrome's margins.
  static constexpr size_t kTrackLeast = 16;

  // The runs of one colour down a column of the window, for a failure's
  // message.
  std::string columnRuns(::Window window, int across) {
    const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, x.sizeOf(window).height);
    std::ostringstream text;
    for (size_t at = 0; at < column.size();) {
      size_t end = at;
      while (end < column.size() && column[end] == column[at]) ++end;
      text << at << ":" << std::hex << column[at] << std::dec << " ";
      at = end;
    }
    return text.str();
  }

  // The same below the panes, for a bar at the bottom.
  std::optional<int> navigatorRowBelow(::Window window, int across) {
    const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, x.sizeOf(window).height);
    if (column.empty()) return std::nullopt;
    const unsigned long background = column[column.size() / 2];
    size_t paneBottom = column.size();
    while (paneBottom > 0 && column[paneBottom - 1] != background) --paneBottom;
    if (paneBottom == 0 || paneBottom == column.size()) return std::nullopt;
    const unsigned long chrome = column[paneBottom];
    size_t start = paneBottom;
    while (start < column.size() && XServer::distance(column[start], chrome) <= 15) ++start;
    size_t end = start;
    while (end < column.size() && XServer::distance(column[end], chrome) > 15) ++end;
    if (end - start < kTrackLeast || end == column.size()) return std::nullopt;
    return int(start + end) / 2;
  }

  // Starts with one shell and hides the navigation bar with its key: the
  // column of the window across its middle, or 0 when the bar never showed
  // or never went.
  int startWithTheBarHidden(App& app, ::Window& window) {
    if (startWithOneShell(app, window).empty()) {
      ADD_FAILURE() << "no shell took the keys";
      return 0;
    }
    const int across = x.sizeOf(window).width / 2;
    if (!waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s)) {
      ADD_FAILURE() << "no bar: " << columnRuns(window, across);
      return 0;
    }
    chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
    if (!waitFor([&] { return !navigatorRow(window, across).has_value(); }, 20s)) {
      ADD_FAILURE() << "the bar stays: " << columnRuns(window, across);
      return 0;
    }
    return across;
  }
  // Where a menu of the chrome opens once the bar is hidden: its point in
  // the window and how many lines it shows.
  struct ChromeMenu {
    std::function<std::pair<int, int>(::Window)> at;
    size_t lines;
  };
  // All Columns and its three, Show Navigation and the settings: the bar's
  // menu `below` the top of the pane.
  ChromeMenu barsMenu(int below) {
    return {[this, below](::Window window) {
              const int across = x.sizeOf(window).width / 2;
              return std::pair{across, paneTopAt(window, across) + below};
            },
            6};
  }
  // Opens the menu in a second workspace with the bar hidden, then ends
  // that workspace's shell.
  void chromeMenuGoesWithItsWorkspace(const ChromeMenu& menu) {
    App app(home);
    ::Window window = 0;
    const std::string first = startWithOneShell(app, window);
    ASSERT_FALSE(first.empty()) << "no shell took the keys";
    chord({XK_Control_L, XK_Shift_L}, XK_t);
    const std::string second = newShell({first});
    ASSERT_FALSE(second.empty()) << "no second workspace";
    ASSERT_TRUE(waitFor([&] { return focusedShell() == second; }));
    x.type("until [ -e $HOME/leave ]; do sleep 0.1; done; exit\n");
    const int across = x.sizeOf(window).width / 2;
    ASSERT_TRUE(waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s)) << columnRuns(window, across);
    chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
    ASSERT_TRUE(waitFor([&] { return !navigatorRow(window, across).has_value(); }, 20s))
        << columnRuns(window, across);
    const auto [mx, my] = menu.at(window);
    ASSERT_TRUE(openMenuAt(app, window, mx, my)) << "no menu opened at " << mx << "," << my;
    // The menu is the chrome's, not the terminal's.
    std::vector<int> lines;
    ASSERT_TRUE(x.menuOfLines(app.pid(), menu.lines, lines)) << lines.size() << " lines";
    std::ofstream(home / "leave").flush();
    EXPECT_TRUE(waitFor([&] { return menus(app).empty() && x.keyboardFree(); }, 20s)) << "the menu stayed";
    EXPECT_TRUE(waitFor([&] { return focusedShell() == first; })) << "the keys did not reach the first workspace";
  }
  // The pane's top edge down one column of the window: the first row of its
  // background below the chrome.
  int paneTopAt(::Window window, int across) {
    const int height = x.sizeOf(window).height;
    const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, height);
    const unsigned long background = column[column.size() * 3 / 4];
    int top = 1;
    while (top < height && !(column[size_t(top)] == background && column[size_t(top - 1)] != background)) ++top;
    return top;
  }

  // Right-clicks the navigator's track at that point across the window
  // and waits for the menu: false when none opened.
  bool openNavigatorMenu(App& app, ::Window window, int across) {
    std::optional<int> track;
    if (!waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s)) return false;
    return openMenuAt(app, window, across, *track);
  }
  bool openMenuAt(App& app, ::Window window, int across, int down) {
    x.click(window, across, down, 3);
    return waitFor([&] { return menus(app).size() == 1; }, 20s);
  }
  // Where the secure-input badge that `prompt` brings stands: the middle of
  // what it drew in the accent in the top right (the lock, a gap, then the
  // letters of its words with gaps between them); none if it never drew.
  std::optional<std::pair<int, int>> secureInputBadge(::Window window, const std::function<void()>& prompt) {
    const XServer::Size size = x.sizeOf(window);
    const int left = size.width / 2, height = size.height / 3;
    const auto accent = [&] {
      const std::vector<unsigned long> shown = x.pixels(window, left, 0, size.width - left, height);
      std::vector<bool> out(shown.size());
      for (size_t i = 0; i < shown.size(); ++i) {
        const int r = int((shown[i] >> 16) & 0xff), g = int((shown[i] >> 8) & 0xff), b = int(shown[i] & 0xff);
        out[i] = b > 200 && r < 90 && g > 80 && g < 170;
      }
      return out;
    };
    const std::vector<bool> before = accent();
    prompt();
    std::vector<std::pair<int, int>> runs;
    int top = height, bottom = 0;
    const auto drawn = [&] {
      const std::vector<bool> now = accent();
      std::vector<bool> columns(size_t(size.width - left), false);
      top = height, bottom = 0;
      for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i] || before[i]) continue;
        const int column = int(i % columns.size()), row = int(i / columns.size());
        columns[size_t(column)] = true;
        top = std::min(top, row), bottom = std::max(bottom, row);
      }
      runs.clear();
      for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)] && (c == 0 || !columns[size_t(c - 1)])) runs.push_back({c, c});
        else if (columns[size_t(c)]) runs.back().second = c;
      return runs.size() >= 6 && runs.back().second - runs[1].first >= 40 && runs[0].second - runs[0].first >= 5;
    };
    if (!waitFor([&] { return x.settle(window) && drawn(); }, 20s)) return std::nullopt;
    return std::pair{left + (runs.front().first + runs.back().second) / 2, (top + bottom) / 2};
  }
  // Clicks the badge and waits for its explanation: its greyed text and the
  // line of what it offers.
  void clickForExplanation(App& app, ::Window window, std::pair<int, int> badge) {
    x.click(window, badge.first, badge.second);
    std::vector<int> lines;
    std::optional<::Window> menu;
    ASSERT_TRUE(waitFor([&] {
      const std::vector<::Window> open = menus(app);
      if (open.size() != 1) return false;
      menu = open[0];
      // Its lines are greyed.
      lines = x.menuRows(*menu, 300);
      const int tall = x.sizeOf(*menu).height;
      std::erase_if(lines, [&](int line) { return line < 30 || line > tall - 30; });
      return lines.size() == 2;
    }, 20s)) << "no explanation popped up: " << menus(app).size() << " menus, " << lines.size() << " lines";
  }

  // The application's open menus: its pop-up windows but for a tool tip
  // (of one line, shorter than a menu's two rounded edges), which the
  // pointer resting over the bar may show at any time.
  std::vector<::Window> menus(App& app) {
    std::vector<::Window> open = x.popUpWindows(app.pid());
    std::erase_if(open, [&](::Window w) { return x.sizeOf(w).height < 60; });
    return open;
  }

  // Clicks line `index` of the open menu once it shows exactly `lines`
  // lines the same way twice (a submenu slides in over its parent). The
  // menu's rounded edges, near the window's top and bottom, are no lines.
  void chooseLine(App& app, size_t lines, size_t index) {
    std::vector<int> rows, before;
    ::Window menu = 0;
    size_t popUps = 0;
    ASSERT_TRUE(waitFor([&] {
      std::this_thread::sleep_for(150ms);
      const std::vector<::Window> open = menus(app);
      popUps = open.size();
      if (open.size() != 1) return false;
      menu = open[0];
      const int height = x.sizeOf(menu).height;
      std::vector<int> shown = x.menuRows(menu);
      std::erase_if(shown, [&](int row) { return row < 30 || row > height - 30; });
      before = std::exchange(rows, shown);
      return rows.size() == lines && rows == before;
    }, 20s)) << rows.size() << " lines, " << popUps << " menus open"
             << (menu != 0 ? ", the menu " + std::to_string(x.sizeOf(menu).width) + "x" +
                                 std::to_string(x.sizeOf(menu).height) + menuInk(menu)
                           : std::string());
    x.click(menu, x.sizeOf(menu).width / 3, rows[index]);
  }

  // What a menu that shows no lines holds: whether its pixels can be read
  // at all, and the colours of its middle column from the top down.
  std::string menuInk(::Window menu) {
    const XServer::Size size = x.sizeOf(menu);
    const std::vector<unsigned long> column = x.pixels(menu, size.width / 3, 0, 1, size.height);
    if (column.empty()) return ", its pixels cannot be read";
    std::ostringstream out;
    out << ", its colours down the middle:" << std::hex;
    for (size_t y = 0; y < column.size(); ++y)
      if (y == 0 || column[y] != column[y - 1]) out << " " << std::dec << y << ":" << std::hex << column[y];
    return out.str();
  }

  // How many pixels of the navigator's band are green, as a program's
  // icon may be and nothing else of the bar is.
  // Pixels of the navigator's bar that are green, as the editor's icon is.
  size_t greenInBar(::Window window, int row) {
    const int width = x.sizeOf(window).width;
    const std::vector<unsigned long> band = x.pixels(window, 0, row - 10, width, 21);
    return size_t(std::count_if(band.begin(), band.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return g > r + 30 && g >= b;
    }));
  }

  // Pixels of the bar within a few steps of Bash's brand colour, which the
  // shell's tile is filled with.
  size_t shellTileInBar(::Window window, int row) {
    const int width = x.sizeOf(window).width;
    const std::vector<unsigned long> band = x.pixels(window, 0, row - 10, width, 21);
    const auto near = [](unsigned long value, long channel) { return std::abs(long(value & 0xff) - channel) < 12; };
    return size_t(std::count_if(band.begin(), band.end(), [&](unsigned long p) {
      return near(p >> 16, 0x4e) && near(p >> 8, 0xaa) && near(p, 0x25);
    }));
  }

  // Pixels of the accent colour in a rectangle of the window (all of it
  // by default): the rings the canvas draws around panes, the
  // secure-input badge, the focused column's dot on the navigator.
  size_t accentPixels(::Window window, std::optional<std::array<int, 4>> region = std::nullopt) {
    const XServer::Size size = x.sizeOf(window);
    const auto [x0, y0, width, height] = region.value_or(std::array<int, 4>{0, 0, size.width, size.height});
    const std::vector<unsigned long> shown = x.pixels(window, x0, y0, width, height);
    return size_t(std::count_if(shown.begin(), shown.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return b > 200 && r < 90 && g > 80 && g < 170;
    }));
  }
  // Fewer than any ring, more than the navigator's dot of the focused
  // column.
  static constexpr size_t kNoRing = 100;

  // Presses the left button at one point of the window, moves the
  // pointer in small steps to another and lets go there.
  void drag(::Window window, int x0, int y0, int x1, int y1) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), x0, y0, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
    XSync(x.display, False);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
    XSync(x.display, False);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
      std::this_thread::sleep_for(30ms);
      XTestFakeMotionEvent(x.display, -1, rootX + (x1 - x0) * step / kSteps,
                           rootY + (y1 - y0) * step / kSteps, CurrentTime);
      XSync(x.display, False);
    }
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
    XSync(x.display, False);
  }
};

TEST_F(CanvasDisplay, TheSplitKeyMakesASecondShellAndTheFocusKeysChooseWhoseTheTypingIs) {
  App app(home);
  ::Window window = 0;
  const std::string upper = startWithOneShell(app, window);
  ASSERT_FALSE(upper.empty()) << "no shell took the keys";

  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  const std::string lower = newShell({upper});
  ASSERT_FALSE(lower.empty()) << "the split key made no second shell";
  // The new pane takes the keys; what is typed runs there and nowhere else,
  // which the other shell shows by running its own next line first.
  ASSERT_TRUE(waitFor([&] { return focusedShell() == lower; }));
  ASSERT_TRUE(runTyped("touch $HOME/typed-$ORVANE_TERMINAL_ID"));
  chord({XK_Control_L, XK_Alt_L}, XK_Up);
  EXPECT_EQ(focusedShell(), upper);
  EXPECT_TRUE(fs::exists(home / ("typed-" + lower)));
  EXPECT_FALSE(fs::exists(home / ("typed-" + upper)));
  chord({XK_Control_L, XK_Alt_L}, XK_Down);
  EXPECT_EQ(focusedShell(), lower);
}

// A closed pane hands the keys on by where it stood, not to the pane that
// had them before: a later column's to the bottom pane on its left, the
// first column's to the top pane of the next.
TEST_F(CanvasDisplay, AClosedPaneGivesTheKeysToTheNeighbourItsPlaceNames) {
  App app(home);
  ::Window window = 0;
  const auto [left, upper] = startWithTwoColumns(app, window);
  ASSERT_FALSE(upper.empty()) << "no second column";
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  const std::string lower = newShell({left, upper});
  ASSERT_FALSE(lower.empty()) << "no split";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == lower; }));
  chord({XK_Control_L, XK_Alt_L}, XK_Up);
  ASSERT_EQ(focusedShell(), upper);
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string last = newShell({left, upper, lower});
  ASSERT_FALSE(last.empty()) << "no third column";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == last; }));

  // Each close once the shell is known to wait at its prompt again: with
  // the command that named it still taken for running, the close would
  // ask first, and the question would take the keys. Its file is written
  // before the application may have heard it start, so the wait is for
  // the end of a line after it.
  const auto idle = [&] {
    const fs::path ended = freshFolder();
    x.type("cd " + ended.string() + "\n");
    return commandEndedIn(ended);
  };
  ASSERT_TRUE(idle()) << terminalList();
  chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == lower; })) << "the keys went to " << focusedShell();
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Left);
  ASSERT_EQ(focusedShell(), left);
  ASSERT_TRUE(idle()) << terminalList();
  chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == upper; })) << "the keys went to " << focusedShell();
}

TEST_F(CanvasDisplay, ANewColumnScrollsTheCanvasToIt) {
  App app(home);
  ::Window window = 0;
  const std::string left = startWithOneShell(app, window);
  ASSERT_FALSE(left.empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().contains("columns"); })) << savedSessionIn(home).dump();
  EXPECT_EQ(savedCanvas().value("viewportX", -1.0), 0) << savedCanvas().dump();

  chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string right = newShell({left});
  ASSERT_FALSE(right.empty()) << "no new column";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == right; }));
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("columns", json::array()).size() == 2; }))
      << savedCanvas().dump();
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 0; }, 20s))
      << savedCanvas().dump();
}

// The move-column chords carry the focused column past its neighbour and
// back; it keeps the keys and stays in view.
TEST_F(CanvasDisplay, TheMoveColumnChordsCarryTheFocusedColumnPastItsNeighbourAndBack) {
  App app(home);
  ::Window window = 0;
  const auto [left, right] = startWithTwoColumns(app, window);
  ASSERT_FALSE(right.empty()) << "no second column took the keys";
  const auto order = [&] {
    std::vector<std::string> ids;
    for (const json& column : savedCanvas().value("columns", json::array()))
      for (const std::string& id : terminalsOf(column)) ids.push_back(id);
    return ids;
  };
  ASSERT_TRUE(waitFor([&] { return order() == std::vector{left, right}; })) << savedCanvas().dump();
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 200; }, 20s)) << savedCanvas().dump();

  chord({XK_Control_L, XK_Alt_L}, XK_bracketleft);
  EXPECT_TRUE(waitFor([&] { return order() == std::vector{right, left}; }, 20s)) << savedCanvas().dump();
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 1e9) < 1; }, 20s)) << savedCanvas().dump();
  EXPECT_EQ(focusedShell(), right);
  chord({XK_Control_L, XK_Alt_L}, XK_bracketright);
  EXPECT_TRUE(waitFor([&] { return order() == std::vector{left, right}; }, 20s)) << savedCanvas().dump();
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 200; }, 20s)) << savedCanvas().dump();
  EXPECT_EQ(focusedShell(), right);
}

TEST_F(CanvasDisplay, DraggingTheDividerBetweenTwoPanesGivesBothNewGridsAndEqualizingOrADoubleClickTakesThemBack) {
  App app(home);
  ::Window window = 0;
  const std::string upper = startWithOneShell(app, window);
  ASSERT_FALSE(upper.empty()) << "no shell took the keys";
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  const std::string lower = newShell({upper});
  ASSERT_FALSE(lower.empty());
  ASSERT_TRUE(waitFor([&] { return focusedShell() == lower; }));
  chord({XK_Control_L, XK_Alt_L}, XK_Up);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == upper; }));
  const auto upperBefore = gridOf(upper);
  ASSERT_GT(upperBefore.first, 0);
  // A new shell may run before its terminal has told it the pane's size:
  // the lower pane's grid counts once it is as wide as the upper one's.
  chord({XK_Control_L, XK_Alt_L}, XK_Down);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == lower; }));
  std::pair<int, int> lowerBefore;
  ASSERT_TRUE(waitFor([&] { return (lowerBefore = gridOf(lower)).second == upperBefore.second; }, 20s))
      << lowerBefore.second << " columns below, " << upperBefore.second << " above";
  chord({XK_Control_L, XK_Alt_L}, XK_Up);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == upper; }));

  const XServer::Size size = x.sizeOf(window);
  const int across = size.width * 3 / 4;
  std::optional<int> divider;
  ASSERT_TRUE(waitFor([&] { return (divider = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  // Over the divider the pointer says it resizes up and down.
  x.pointerAt(window, across, *divider);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "row-resize"; }, 20s))
      << "the pointer is " << pointerShape(x);
  drag(window, across, *divider, across, *divider + 80);

  // The upper pane grew, the lower one shrank, and neither changed its
  // width.
  std::pair<int, int> upperAfter, lowerAfter;
  EXPECT_TRUE(waitFor([&] { return (upperAfter = gridOf(upper)).first > upperBefore.first; }, 20s))
      << upperAfter.first << " rows above, " << upperBefore.first << " before";
  chord({XK_Control_L, XK_Alt_L}, XK_Down);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == lower; }));
  EXPECT_TRUE(waitFor([&] { return (lowerAfter = gridOf(lower)).first < lowerBefore.first; }, 20s))
      << lowerAfter.first << " rows below, " << lowerBefore.first << " before";
  EXPECT_EQ(upperAfter.second, upperBefore.second);
  EXPECT_EQ(lowerAfter.second, lowerBefore.second);

  // The engine's equalize action shares the column out evenly again.
  chord({XK_Control_L, XK_Alt_L}, XK_equal);
  EXPECT_TRUE(waitFor([&] { return gridOf(lower) == lowerBefore; }, 20s));

  // So does a double click on the divider, once dragged again.
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (divider = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  drag(window, across, *divider, across, *divider + 80);
  ASSERT_TRUE(waitFor([&] { return gridOf(lower).first < lowerBefore.first; }, 20s)) << "the drag did not resize";
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (divider = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  x.click(window, across, *divider);
  x.click(window, across, *divider);
  EXPECT_TRUE(waitFor([&] { return gridOf(lower) == lowerBefore; }, 20s))
      << gridOf(lower).first << " rows below, " << lowerBefore.first << " before the drags";
}

TEST_F(CanvasDisplay, AColumnChosenInTheNavigatorTakesTheFocusAndComesIntoView) {
  App app(home);
  ::Window window = 0;
  const std::string left = startWithTwoColumns(app, window).first;
  ASSERT_FALSE(left.empty()) << "no second column took the keys";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 0; }, 20s))
      << savedCanvas().dump();

  // The first column's piece of the track, at the leading end of the bar.
  const int across = x.sizeOf(window).width / 8;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  x.click(window, across, *track);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == left; }, 20s));
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", -1.0) == 0; }, 20s))
      << savedCanvas().dump();

  // The navigation key hides the bar and shows it again.
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
  EXPECT_TRUE(waitFor([&] { return !navigatorRow(window, across).has_value(); }, 20s))
      << columnRuns(window, across);
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
  EXPECT_TRUE(waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s))
      << columnRuns(window, across);
}

// The bar's chrome takes the dark theme's tone, as its labels do: the
// column titles stand out from the bar, as no near-white title on a light
// bar does.
TEST_F(CanvasDisplay, WithADarkThemeTheNavigatorsBarIsDarkAndItsColumnTitlesStandOut) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--theme=Beacon Dark\"]"})");
  App app(home);
  ::Window window = 0;
  const std::string left = startWithOneShell(app, window);
  ASSERT_FALSE(left.empty()) << "no shell took the keys";
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_FALSE(newShell({left}).empty()) << "no new column";
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 8;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  x.settle(window);
  const auto channels = [](unsigned long pixel) {
    return std::array<int, 3>{int((pixel >> 16) & 255), int((pixel >> 8) & 255), int(pixel & 255)};
  };
  // The chrome just above the track.
  const std::vector<unsigned long> column = x.pixels(window, across, 0, 1, size.height);
  int top = *track;
  while (top > 0 && XServer::distance(column[size_t(top - 1)], column[size_t(*track)]) <= 15) --top;
  const std::array<int, 3> chrome = channels(column[size_t(std::max(0, top - 3))]);
  EXPECT_LT(chrome[0] + chrome[1] + chrome[2], 3 * 80) << "the bar is light: " << columnRuns(window, across);
  // The brightest grey of the track's band, where the titles are drawn,
  // against the chrome (the focused column's blue mark is no grey).
  const std::vector<unsigned long> band = x.pixels(window, 0, *track - 8, size.width, 16);
  int brightest = 0;
  for (unsigned long pixel : band) {
    const std::array<int, 3> c = channels(pixel);
    if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 48)
      brightest = std::max(brightest, c[0] + c[1] + c[2] - chrome[0] - chrome[1] - chrome[2]);
  }
  EXPECT_GT(brightest, 3 * 120) << "no title stands out from the bar";
}

TEST_F(CanvasDisplay, TheNavigatorsMenuPinsTheColumnItWasOpenedOn) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("columns", json::array()).size() == 1; }))
      << savedCanvas().dump();
  const int across = x.sizeOf(window).width / 2;
  ASSERT_TRUE(openNavigatorMenu(app, window, across)) << "no menu opened: " << columnRuns(window, across);
  // Column, the terminal's four items, All Columns with its three and the
  // settings; then the column's submenu: its title, three fits and Pin.
  chooseLine(app, 10, 0);
  chooseLine(app, 5, 4);
  EXPECT_TRUE(waitFor([&] {
    const json columns = savedCanvas().value("columns", json::array());
    return columns.size() == 1 && columns[0].value("pinned", false);
  }, 20s)) << savedCanvas().dump();
}

// A pinned column, narrowed, stays at the leading edge while the columns
// made after it scroll the canvas to the newest, and is not dimmed as
// they take the keys.
TEST_F(CanvasDisplay, APinnedColumnStaysInSightWhileTheColumnsAfterItScroll) {
  App app(home);
  ::Window window = 0;
  const std::string pinned = startWithOneShell(app, window);
  ASSERT_FALSE(pinned.empty()) << "no shell took the keys";
  ASSERT_TRUE(runTyped("clear; for i in $(seq 40); do printf '\\e[48;2;255;0;0m%60s\\e[0m\\n' ''; done"));
  const XServer::Size size = x.sizeOf(window);
  const int down = size.height / 2;
  // Its pixels of the red its screen was filled with, left of the middle,
  // unveiled: a pinned pane is not dimmed while another has the keys.
  const auto red = [&] {
    const std::vector<unsigned long> shown = x.pixels(window, 0, down - 20, size.width / 2, 40);
    return std::count_if(shown.begin(), shown.end(), [](unsigned long p) { return XServer::distance(p, 0xff0000) <= 12; });
  };
  ASSERT_TRUE(waitFor([&] { return red() > 1000; })) << red();
  ASSERT_TRUE(openNavigatorMenu(app, window, size.width / 2)) << "no menu opened";
  chooseLine(app, 10, 0);
  chooseLine(app, 5, 4);
  ASSERT_TRUE(waitFor([&] {
    const json columns = savedCanvas().value("columns", json::array());
    return columns.size() == 1 && columns[0].value("pinned", false);
  }, 20s)) << savedCanvas().dump();
  const int edge = columnEdge(window, down);
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  drag(window, edge, down, size.width / 3, down);
  ASSERT_TRUE(waitFor([&] { return onlyColumnWidth() < size.width / 2; }, 20s)) << savedCanvas().dump();

  std::vector<std::string> known{pinned};
  for (int made = 0; made < 2; ++made) {
    chord({XK_Control_L, XK_Shift_L}, XK_d);
    known.push_back(newShell(known));
    ASSERT_FALSE(known.back().empty()) << "no new column";
    ASSERT_TRUE(waitFor([&] { return focusedShell() == known.back(); }));
  }
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 200; }, 20s)) << savedCanvas().dump();
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && red() > 1000; }, 20s)) << red();
}

// The navigator's menu is open on a column whose shell ends: the menu goes
// with the column, and the column left takes the keys.
TEST_F(CanvasDisplay, TheNavigatorsMenuGoesWithTheColumnItWasOpenedOn) {
  App app(home);
  ::Window window = 0;
  const std::string left = startWithOneShell(app, window);
  ASSERT_FALSE(left.empty()) << "no shell took the keys";
  x.type("until [ -e $HOME/leave ]; do sleep 0.1; done; exit\n");
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string right = newShell({left});
  ASSERT_FALSE(right.empty()) << "no new column";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("columns", json::array()).size() == 2; }))
      << savedCanvas().dump();
  // The track's left half stands for the left column.
  const int across = x.sizeOf(window).width / 4;
  ASSERT_TRUE(openNavigatorMenu(app, window, across)) << "no menu opened: " << columnRuns(window, across);
  std::ofstream(home / "leave").flush();
  EXPECT_TRUE(waitFor([&] { return menus(app).empty() && x.keyboardFree(); }, 20s)) << "the menu stayed";
  EXPECT_TRUE(waitFor([&] { return focusedShell() == right; })) << "the keys did not reach the column left";
}

// The menu of the divider between the top pane and the two stacked below
// it is open when the top pane's shell ends: the divider left in that place
// stands between other panes, so the menu goes with the pane and a shell
// left takes the keys.
TEST_F(CanvasDisplay, ADividersMenuGoesWithAPaneItStandsBeside) {
  App app(home);
  ::Window window = 0;
  const std::string top = startWithOneShell(app, window);
  ASSERT_FALSE(top.empty()) << "no shell took the keys";
  x.type("until [ -e $HOME/leave ]; do sleep 0.1; done; exit\n");
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  const std::string middle = newShell({top});
  ASSERT_FALSE(middle.empty()) << "no second pane";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == middle; }));
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  const std::string bottom = newShell({top, middle});
  ASSERT_FALSE(bottom.empty()) << "no third pane";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == bottom; }));

  // Of the two dividers, the one nearest the window's middle is the top
  // pane's.
  const int across = x.sizeOf(window).width * 3 / 4;
  std::optional<int> divider;
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (divider = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  ASSERT_TRUE(openMenuAt(app, window, across, *divider)) << "no menu opened on the divider";
  std::ofstream(home / "leave").flush();
  EXPECT_TRUE(waitFor([&] { return menus(app).empty() && x.keyboardFree(); }, 20s)) << "the menu stayed";
  EXPECT_TRUE(waitFor([&] {
    const std::string focused = focusedShell();
    return focused == middle || focused == bottom;
  })) << "the keys did not reach a pane left";
}

TEST_F(CanvasDisplay, ProgramIconsChosenInTheNavigatorsMenuFollowTheForegroundProgram) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  const int across = x.sizeOf(window).width / 2;
  ASSERT_TRUE(openNavigatorMenu(app, window, across)) << "no menu opened: " << columnRuns(window, across);
  const int row = *navigatorRow(window, across);
  // Navigation Settings, then Program Icons, then All.
  chooseLine(app, 10, 9);
  chooseLine(app, 4, 3);
  chooseLine(app, 4, 3);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s));
  // The shell's tile in Bash's colour, then the editor's green pencil in
  // its place, then the shell's again.
  EXPECT_TRUE(waitFor([&] { return shellTileInBar(window, row) > 10; }, 30s)) << "no shell's icon in the bar";

  x.focus(window);
  // The editor writes a file as it starts, which tells keys that went
  // elsewhere from an icon that stayed.
  x.type("vim -c 'w ~/vim-up'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  EXPECT_TRUE(waitFor([&] { return shellTileInBar(window, row) == 0 && greenInBar(window, row) > 10; }, 30s))
      << "no editor's icon in the bar: " << shellTileInBar(window, row) << " of the shell's colour, "
      << greenInBar(window, row) << " green";
  x.key(XK_Escape, false);
  x.type(":q!\n");
  EXPECT_TRUE(waitFor([&] { return shellTileInBar(window, row) > 10; }, 30s)) << "the editor's icon stayed";
}

TEST_F(CanvasDisplay, TheBottomEdgesMenuMovesTheNavigatorThere) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 2;
  ASSERT_TRUE(waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s)) << columnRuns(window, across);
  ASSERT_FALSE(navigatorRowBelow(window, across)) << columnRuns(window, across);
  // The strip along the terminal area's lower edge offers the bar's
  // workspace items: All Columns and its three, and the settings; then
  // Position, and in it Bottom.
  ASSERT_TRUE(openMenuAt(app, window, across, size.height - 6)) << "no menu opened";
  chooseLine(app, 5, 4);
  chooseLine(app, 4, 1);
  chooseLine(app, 4, 2);
  EXPECT_TRUE(waitFor([&] { return !navigatorRow(window, across) && navigatorRowBelow(window, across); }, 20s))
      << "the bar is not below the panes: " << columnRuns(window, across);
}

TEST_F(CanvasDisplay, AColumnsEdgeDraggedNarrowsItAndADoubleClickFitsItToTheViewportAgain) {
  App app(home);
  ::Window window = 0;
  double before = 0;
  ASSERT_NO_FATAL_FAILURE(startWithOneColumn(app, window, before));
  const auto width = [&] { return onlyColumnWidth(); };

  const int down = x.sizeOf(window).height / 2;
  const int edge = columnEdge(window, down);
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  drag(window, edge, down, edge - 150, down);
  ASSERT_TRUE(waitFor([&] { return width() < before - 100; }, 20s)) << savedCanvas().dump();

  // The edge followed the pointer; a double click on it there fits the
  // column to the viewport, which it filled at the start.
  x.click(window, edge - 150, down);
  x.click(window, edge - 150, down);
  EXPECT_TRUE(waitFor([&] { return std::abs(width() - before) < 1; }, 20s)) << savedCanvas().dump();
}

// The printed chords that resize a split to the left and to the right move
// the column's width by the ten points their lines name, each press.
TEST_F(CanvasDisplay, ThePrintedColumnResizeChordsMoveItsWidthByTheirAmount) {
  const std::vector<Chord> narrower = printedChords("resize_split:left,10");
  const std::vector<Chord> wider = printedChords("resize_split:right,10");
  ASSERT_FALSE(narrower.empty() || wider.empty()) << "a resize chord is not printed";
  App app(home);
  ::Window window = 0;
  double before = 0;
  ASSERT_NO_FATAL_FAILURE(startWithOneColumn(app, window, before));
  const auto width = [&] { return onlyColumnWidth(); };
  const std::pair<const std::vector<Chord>*, double> steps[] = {{&narrower, -10}, {&wider, 10}};
  for (const auto& [chords, step] : steps) {
    for (const Chord& chord : *chords) {
      for (int press = 1; press <= 2; ++press) {
        x.chord(chord.modifiers, chord.key);
        EXPECT_TRUE(waitFor([&] { return std::abs(width() - (before + step)) < 0.5; }, 20s))
            << chord.printed << " press " << press << ": " << savedCanvas().dump();
        before = width();
      }
    }
  }
}

// Fit Column to Text, from its chord, makes the focused terminal just wide
// enough for the widest line it shows and two columns more; Fit Column to
// Default Width, from the command palette, gives it the new terminals'
// width again.
TEST_F(CanvasDisplay, TheColumnFitsToItsTextAndBackToTheDefaultWidth) {
  App app(home);
  ::Window window = 0;
  const std::string id = startWithOneShell(app, window);
  ASSERT_FALSE(id.empty()) << "no shell took the keys";
  ASSERT_EQ(gridOf(id).second, 80);
  const auto width = [&] { return onlyColumnWidth(); };
  double before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = width()) > 0; })) << savedCanvas().dump();

  // Forty digits on a cleared screen, and nothing else until Return.
  x.type("clear; printf '%040d\\n' 0; read -r\n");
  ASSERT_TRUE(settledTopText(x, window)) << "the line never showed";
  chord({XK_Control_L, XK_Alt_L}, XK_Return);
  ASSERT_TRUE(waitFor([&] { return width() < before - 100; }, 20s)) << savedCanvas().dump();
  x.key(XK_Return, false);
  EXPECT_EQ(gridOf(id).second, 42);

  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "no command palette";
  x.type("fit column to default width");
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the palette stayed";
  ASSERT_TRUE(waitFor([&] { return std::abs(width() - before) < 1; }, 20s)) << savedCanvas().dump();
  x.focus(window);
  EXPECT_EQ(gridOf(id).second, 80);
}

// Fit All Columns in Viewport, from its chord, gives two columns as wide
// as the window each half of it, the gap between them aside, and shows
// the first from the canvas's start.
TEST_F(CanvasDisplay, FitAllColumnsInViewportSharesTheVisibleWidthBetweenTheColumns) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  const auto widths = [&] {
    std::vector<double> out;
    for (const json& column : savedCanvas().value("columns", json::array())) out.push_back(column.value("width", 0.0));
    return out;
  };
  std::vector<double> before;
  ASSERT_TRUE(waitFor([&] {
    before = widths();
    return before.size() == 2 && savedCanvas().value("viewportX", 0.0) > 200;
  }, 20s)) << savedCanvas().dump();

  chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_9);
  std::vector<double> after;
  EXPECT_TRUE(waitFor([&] {
    after = widths();
    return after.size() == 2 && after[0] == after[1] && after[0] < before[1] / 2 &&
           after[0] > before[1] / 2 - 20 && savedCanvas().value("viewportX", -1.0) == 0;
  }, 20s)) << "from " << before[0] << " and " << before[1] << ": " << savedCanvas().dump();
}

// A double click on a column's edge with Shift held fits the column to
// the text its terminal shows, two spare columns past the widest line, and
// with Alt held to the default width of a new terminal, as the shell then
// reads its grid.
TEST_F(CanvasDisplay, ADoubleClickOnAColumnsEdgeWithShiftFitsItsTextAndWithAltTheDefaultWidth) {
  App app(home);
  ::Window window = 0;
  const std::string id = startWithOneShell(app, window);
  ASSERT_FALSE(id.empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return onlyColumnWidth() > 0; })) << savedCanvas().dump();
  ASSERT_EQ(gridOf(id).second, 80);
  const int down = x.sizeOf(window).height / 2;
  const auto doubleClickEdgeWith = [&](KeySym modifier) {
    const double before = onlyColumnWidth();
    const int edge = columnEdge(window, down, 10);
    ASSERT_GT(edge, 0) << "no column edge under the pointer";
    XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, modifier), True, CurrentTime);
    XSync(x.display, False);
    x.click(window, edge, down);
    x.click(window, edge, down);
    XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, modifier), False, CurrentTime);
    XSync(x.display, False);
    ASSERT_TRUE(waitFor([&] { return onlyColumnWidth() != before; }, 20s)) << savedCanvas().dump();
  };
  // After the clear the widest line shown is the sixty digits.
  ASSERT_TRUE(runTyped("clear; printf '%060d\\n' 0"));
  ASSERT_NO_FATAL_FAILURE(doubleClickEdgeWith(XK_Shift_L));
  EXPECT_EQ(gridOf(id).second, 62);
  ASSERT_NO_FATAL_FAILURE(doubleClickEdgeWith(XK_Alt_L));
  EXPECT_EQ(gridOf(id).second, 80);
}

// Escape while a column's edge is held gives the column back the width
// the drag began with, and letting go then changes nothing.
TEST_F(CanvasDisplay, EscapeDuringAColumnEdgesDragGivesTheColumnItsWidthBack) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  double before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = onlyColumnWidth()) > 0; })) << savedCanvas().dump();
  const int down = x.sizeOf(window).height / 2;
  const int edge = columnEdge(window, down);
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  x.pointerAt(window, edge, down);
  x.button(1, true);
  for (int step = 1; step <= 10; ++step) x.pointerAt(window, edge - 15 * step, down);
  ASSERT_TRUE(waitFor([&] { return onlyColumnWidth() < before - 100; }, 20s)) << savedCanvas().dump();
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return onlyColumnWidth() == before; }, 20s)) << savedCanvas().dump();
  x.pointerAt(window, edge - 200, down);
  x.button(1, false);
  // A new column saves the canvas after the release was taken.
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  const auto columns = [&] { return savedCanvas().value("columns", json::array()); };
  ASSERT_TRUE(waitFor([&] { return columns().size() == 2; }, 20s)) << savedCanvas().dump();
  EXPECT_EQ(columns()[0].value("width", 0.0), before) << savedCanvas().dump();
}

// A column's edge held while its column closes resizes nothing more: the
// column beyond, which takes its place, keeps its width for the rest of
// the drag.
TEST_F(CanvasDisplay, AColumnsEdgeHeldAsItsColumnClosesLeavesTheNextColumnAlone) {
  App app(home);
  ::Window window = 0;
  const auto [left, right] = startWithTwoColumns(app, window);
  ASSERT_FALSE(right.empty()) << "no second column took the keys";
  const auto widths = [&] {
    std::vector<double> out;
    for (const json& column : savedCanvas().value("columns", json::array())) out.push_back(column.value("width", 0.0));
    return out;
  };
  ASSERT_TRUE(waitFor([&] { return widths().size() == 2; })) << savedCanvas().dump();
  const double rightWidth = widths()[1];
  chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_Left);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == left; })) << "the left column did not take the keys";
  x.type("until [ -e \"$HOME/go\" ]; do sleep 0.1; done; exit\n");

  const int down = x.sizeOf(window).height / 2;
  const int edge = columnEdge(window, down);
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  const double leftWidth = widths()[0];
  x.pointerAt(window, edge, down);
  x.button(1, true);
  for (int step = 1; step <= 6; ++step) x.pointerAt(window, edge - 10 * step, down);
  ASSERT_TRUE(waitFor([&] { return widths().size() == 2 && widths()[0] < leftWidth - 40; }, 20s))
      << savedCanvas().dump();
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return widths().size() == 1; }, 20s)) << savedCanvas().dump();
  for (int step = 1; step <= 10; ++step) x.pointerAt(window, edge - 60 - 15 * step, down);
  x.button(1, false);
  // A new column saves the canvas after every step of the drag was taken.
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return widths().size() == 2; }, 20s)) << savedCanvas().dump();
  EXPECT_EQ(widths()[0], rightWidth) << "the drag resized the column that took the closed one's place";
}

TEST_F(CanvasDisplay, EscapeDuringADividerDragPutsTheDividerBackWhereTheDragBegan) {
  App app(home);
  ::Window window = 0;
  const std::string upper = startWithOneShell(app, window);
  ASSERT_FALSE(upper.empty()) << "no shell took the keys";
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  ASSERT_FALSE(newShell({upper}).empty());
  const int across = x.sizeOf(window).width * 3 / 4;
  std::optional<int> start;
  // Where the split's layout has come to rest.
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (start = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  const auto dividerNear = [&](int row) {
    const std::optional<int> now = dividerRow(window, across);
    return now && std::abs(*now - row) <= 4;
  };

  // Pressed and moved down, the divider follows; Escape while the button
  // is still down puts it back, and letting go then changes nothing.
  x.pointerAt(window, across, *start);
  x.button(1, true);
  for (int step = 1; step <= 10; ++step) x.pointerAt(window, across, *start + 8 * step);
  EXPECT_TRUE(waitFor([&] { return dividerNear(*start + 80); }, 20s)) << columnRuns(window, across);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return dividerNear(*start); }, 20s)) << columnRuns(window, across);
  x.button(1, false);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(x.settle(window));
  EXPECT_TRUE(dividerNear(*start)) << columnRuns(window, across);
}

TEST_F(CanvasDisplay, APressOverAPaneWithSuperAndAltHeldDragsTheCanvasAlong) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  // Once the glide to the new column has ended: the saved place stays put
  // for half a second.
  double start = -1;
  ASSERT_TRUE(settles([&] { return savedCanvas().value("viewportX", 0.0); }, start, 200)) << savedCanvas().dump();

  // The pane under the pointer gets no click: the canvas follows the
  // pointer 200 pixels to the right, showing what lies left of it.
  const XServer::Size size = x.sizeOf(window);
  const std::array<KeySym, 2> held{XK_Super_L, XK_Alt_L};
  for (KeySym key : held) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), True, CurrentTime);
  XSync(x.display, False);
  drag(window, size.width / 2, size.height / 2, size.width / 2 + 200, size.height / 2);
  for (KeySym key : held) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), False, CurrentTime);
  XSync(x.display, False);
  EXPECT_TRUE(waitFor([&] { return std::abs(savedCanvas().value("viewportX", 0.0) - (start - 200)) < 2; }, 20s))
      << savedCanvas().dump();
}

// Resting the pointer on the divider between two stacked panes rings both
// in the accent colour, as a drag of it would change both; the rings go
// when the pointer leaves it.
TEST_F(CanvasDisplay, RestingThePointerOnADividerRingsThePanesADragWouldResize) {
  App app(home);
  ::Window window = 0;
  const std::string upper = startWithOneShell(app, window);
  ASSERT_FALSE(upper.empty()) << "no shell took the keys";
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  ASSERT_FALSE(newShell({upper}).empty());
  // The two panes drawn, and the flash around the new one ended.
  ASSERT_TRUE(x.settle(window));
  ASSERT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
  const int across = x.sizeOf(window).width * 3 / 4;
  std::optional<int> divider;
  ASSERT_TRUE(waitFor([&] { return (divider = dividerRow(window, across)).has_value(); }, 20s))
      << "no divider between the panes: " << columnRuns(window, across);
  // From the pane below onto the divider, as a hand moves there.
  x.pointerAt(window, across, *divider + 60);
  x.pointerAt(window, across, *divider);
  ASSERT_TRUE(waitFor([&] { return pointerShape(x) == "row-resize"; }, 20s))
      << "the pointer is " << pointerShape(x) << " at " << *divider << ": " << columnRuns(window, across);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window) > 10 * kNoRing; }, 20s)) << accentPixels(window);
  x.pointerAt(window, across, *divider - 100);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
}

// A program that asks for the user's attention in a column out of focus
// marks that column's piece of the navigator's track in blue.
TEST_F(CanvasDisplay, AColumnWhoseProgramPostsANotificationIsMarkedOnTheNavigator) {
  App app(home);
  ::Window window = 0;
  const std::string left = startWithOneShell(app, window);
  ASSERT_FALSE(left.empty()) << "no shell took the keys";
  x.type("sleep 2; printf '\\033]9;Build done\\007'\n");
  chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string right = newShell({left});
  ASSERT_FALSE(right.empty()) << "no new column";
  ASSERT_TRUE(waitFor([&] { return focusedShell() == right; }));
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 4;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  // The left piece, clear of its title in the middle.
  const auto blueInLeftPiece = [&] {
    const std::vector<unsigned long> band = x.pixels(window, across - 40, *track - 6, 30, 12);
    return std::count_if(band.begin(), band.end(), [](unsigned long p) {
      return int(p & 0xff) > int((p >> 16) & 0xff) + 30;
    });
  };
  EXPECT_TRUE(waitFor([&] { return blueInLeftPiece() > 300; }, 20s)) << columnRuns(window, across);
}

// The pointer over another column's piece of the navigator's track darkens
// that piece; it lightens again when the pointer leaves.
TEST_F(CanvasDisplay, TheNavigatorsPieceUnderThePointerIsHighlighted) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 4;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  const int probe = across - 40;
  const auto shade = [&] {
    const unsigned long p = x.pixels(window, probe, *track, 1, 1).at(0);
    return int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
  };
  x.pointerAt(window, size.width / 2, size.height / 2);
  ASSERT_TRUE(x.settle(window));
  const int resting = shade();
  x.pointerAt(window, probe, *track);
  EXPECT_TRUE(waitFor([&] { return shade() < resting - 12; }, 20s)) << shade() << " against " << resting;
  x.pointerAt(window, size.width / 2, size.height / 2);
  EXPECT_TRUE(waitFor([&] { return shade() == resting; }, 20s)) << shade() << " against " << resting;
}

// Secure input, turned on with its key, shows its badge on the pane; the
// badge goes when it is turned off again.
TEST_F(CanvasDisplay, SecureInputShowsItsBadgeOnThePane) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
  const XServer::Size size = x.sizeOf(window);
  const std::array<int, 4> topRight{size.width / 2, 0, size.width / 2, size.height / 3};
  const size_t before = accentPixels(window, topRight);
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window, topRight) > before + 120; }, 20s))
      << accentPixels(window, topRight);
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window, topRight) <= before; }, 20s))
      << accentPixels(window, topRight);
}

// The secure-input badge a password prompt brings draws its lock and its
// words; a click pops its explanation up, and so does a click as soon as
// Escape has closed that explanation.
TEST_F(CanvasDisplay, TheSecureInputBadgeExplainsItselfAtEveryClick) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
  ASSERT_TRUE(x.settle(window));
  const std::optional<std::pair<int, int>> badge =
      secureInputBadge(window, [&] { x.type("read -rs -p 'Password: ' secret\n"); });
  ASSERT_TRUE(badge) << "no badge in the top right";
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    ASSERT_NO_FATAL_FAILURE(clickForExplanation(app, window, *badge));
    // Closed with Escape, and the next click at once opens it again.
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return menus(app).empty(); }, 20s)) << "the explanation stayed";
  }
}

// A click on the badge as soon as a password prompt brings it opens the
// explanation, though its pop-up takes the keyboard from the window; the
// explanation goes with the badge when the prompt ends, and the terminal
// has the keys again. Each prompt alike.
TEST_F(CanvasDisplay, TheSecureInputBadgesExplanationGoesWhenThePromptEnds) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
  for (int prompt = 1; prompt <= 3; ++prompt) {
    SCOPED_TRACE(prompt);
    fs::remove(home / "go");
    ASSERT_TRUE(x.settle(window));
    const std::optional<std::pair<int, int>> badge = secureInputBadge(window, [&] {
      x.type("stty -echo; until [ -e $HOME/go ]; do sleep 0.1; done; stty echo\n");
    });
    ASSERT_TRUE(badge) << "no badge in the top right";
    ASSERT_NO_FATAL_FAILURE(clickForExplanation(app, window, *badge));
    std::ofstream(home / "go").flush();
    ASSERT_TRUE(waitFor([&] { return menus(app).empty() && x.keyboardFree(); }, 20s)) << "the explanation stayed";
    ASSERT_TRUE(runTyped("echo back >$HOME/back.txt")) << "the terminal did not take the keys";
  }
}

// Fit Window to Pane's key narrows the window by what the focused column
// lacks of the viewport's width, keeping its height.
TEST_F(CanvasDisplay, FitWindowToPaneNarrowsTheWindowToTheFocusedColumn) {
  App app(home);
  ::Window window = 0;
  double before = 0;
  ASSERT_NO_FATAL_FAILURE(startWithOneColumn(app, window, before));
  const auto width = [&] { return onlyColumnWidth(); };
  const XServer::Size size = x.sizeOf(window);
  const int down = size.height / 2;
  int edge = -1;
  for (int across = size.width - 2; across > size.width / 2 && edge < 0; across -= 3) {
    x.pointerAt(window, across, down);
    if (pointerShape(x) == "col-resize") edge = across;
  }
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  drag(window, edge, down, edge - 150, down);
  ASSERT_TRUE(waitFor([&] { return width() < before - 100; }, 20s)) << savedCanvas().dump();

  // The width saved may be one the drag passed through, saved before the
  // application took the rest of it: the window fits the column's last.
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Return);
  double narrowed = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        narrowed = width();
        return std::abs(x.sizeOf(window).width - (size.width - (before - narrowed))) <= 1;
      },
      20s))
      << x.sizeOf(window).width << " wide, " << size.width << " before, the column " << before - narrowed
      << " narrower";
  EXPECT_EQ(x.sizeOf(window).height, size.height);
}

// A maximised window keeps its size when the fit to the pane asks for a
// narrower one: the canvas stays laid out to the window shown, the space
// beside the column showing the logo, and the column fitted to the
// viewport then takes the whole width, its rightmost cell heard by its
// program.
TEST_F(CanvasDisplay, FitWindowToPaneInAMaximisedWindowKeepsTheLayoutToTheWindowShown) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home);
  ::Window window = 0;
  const std::string first = startWithOneShell(app, window);
  ASSERT_FALSE(first.empty()) << "no shell took the keys";
  const std::optional<CellGrid> cells = measureCells(x, window);
  ASSERT_TRUE(cells);
  const std::pair<int, int> before = gridOf(first);
  ASSERT_GT(before.second, 0);
  const XServer::Size size = x.sizeOf(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  event.xclient.data.l[1] = long(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = long(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;
  XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(x.display, False);
  const int screenWidth = DisplayWidth(x.display, DefaultScreen(x.display));
  ASSERT_TRUE(waitFor([&] { return x.sizeOf(window).width >= screenWidth - 20; }, 20s)) << "not maximised";
  const XServer::Size shown = x.sizeOf(window);

  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Return);
  // Typed after the chord: once the shell has answered, the fit was asked.
  ASSERT_TRUE(runTyped("true"));
  const int down = shown.height / 2, left = size.width + 20;
  const auto dots = [&] {
    const std::vector<unsigned long> area = x.pixels(window, left, down, shown.width - left - 10, shown.height / 2 - 10);
    const unsigned long chrome = area.empty() ? 0 : area.front();
    return size_t(std::count_if(area.begin(), area.end(),
                                [&](unsigned long p) { return XServer::distance(p, chrome) > 20; }));
  };
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && dots() > 300; }, 20s)) << dots() << " pixels of the logo";
  EXPECT_EQ(x.sizeOf(window).width, shown.width);

  // Fitted to the viewport, the one column takes the whole width.
  chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_9);
  std::pair<int, int> grid;
  const double wanted = before.second + (shown.width - size.width) / cells->width;
  EXPECT_TRUE(waitFor([&] { return std::abs((grid = gridOf(first)).second - wanted) <= 1; }, 20s))
      << grid.second << " columns in a window " << shown.width << " wide";
  const std::optional<CellGrid> at = measureCells(x, window);
  ASSERT_TRUE(at);
  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1000h\\e[?1006h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  const auto [atX, atY] = at->at(grid.second - 1, 3);
  XTestFakeMotionEvent(x.display, -1, atX, atY, CurrentTime);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  const std::string cell = std::to_string(grid.second) + ";4";
  EXPECT_TRUE(waitFor([&] { return readFile(heard) == "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m"; }, 20s))
      << "the program heard: " << readFile(heard);
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
}

// The space a lone narrowed column leaves beside it shows the logo; a new
// column filling the space takes it away.
TEST_F(CanvasDisplay, TheSpaceBesideALoneNarrowedColumnShowsTheLogoUntilAColumnFillsIt) {
  App app(home);
  ::Window window = 0;
  const std::string first = startWithOneShell(app, window);
  ASSERT_FALSE(first.empty()) << "no shell took the keys";
  const double before = onlyColumnWidth();
  ASSERT_GT(before, 0) << savedCanvas().dump();
  const XServer::Size size = x.sizeOf(window);
  const int down = size.height / 2;
  const int edge = columnEdge(window, down);
  ASSERT_GT(edge, 0) << "no column edge under the pointer";
  drag(window, edge, down, edge - 300, down);
  ASSERT_TRUE(waitFor([&] { return onlyColumnWidth() < before - 250; }, 20s)) << savedCanvas().dump();
  x.pointerAt(window, 5, size.height - 5);

  // The lower half of the space right of the column: chrome, and the
  // logo's dots darker than it.
  const auto dots = [&] {
    const int left = edge - 300 + 20;
    const std::vector<unsigned long> area = x.pixels(window, left, down, size.width - left - 10, size.height / 2 - 10);
    const unsigned long chrome = area.empty() ? 0 : area.front();
    return size_t(std::count_if(area.begin(), area.end(),
                                [&](unsigned long p) { return XServer::distance(p, chrome) > 20; }));
  };
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && dots() > 300; }, 20s)) << dots() << " pixels of the logo";
  // The hint under it names the chord that fills the space, edited into
  // the settings file and taken in by the reload chord.
  const int left = edge - 300 + 20;
  const auto space = [&] { return x.pixels(window, left, down, size.width - left - 10, size.height / 2 - 10); };
  const std::vector<unsigned long> hinted = space();
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["keyboardShortcuts"] = {
        {"dictionary", {{"column-new-right", {{"array", {{{"string", "ctrl+alt+shift+k"}}}}}}}}};
  }));
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_comma);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && space() != hinted && dots() > 300; }, 20s))
      << "the hint kept the old chord";
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_k);
  ASSERT_FALSE(newShell({first}).empty()) << "no second column";
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && savedCanvas().value("columns", json::array()).size() == 2 &&
                                   onlyColumnWidth() == 0 && dots() < 50; }, 20s))
      << dots() << " pixels of the logo are left";
}

// With the navigation bar hidden, the band above the panes offers the
// bar's menu, whose Show Navigation brings it back.
TEST_F(CanvasDisplay, WithTheBarHiddenTheBandAboveThePanesOffersToShowItAgain) {
  App app(home);
  ::Window window = 0;
  const int across = startWithTheBarHidden(app, window);
  ASSERT_GT(across, 0);
  const XServer::Size size = x.sizeOf(window);
  const int paneTop = paneTopAt(window, across);
  ASSERT_LT(paneTop, size.height / 2) << columnRuns(window, across);
  ASSERT_TRUE(openMenuAt(app, window, across, paneTop - 4)) << "no menu opened: " << columnRuns(window, across);
  // All Columns and its three, Show Navigation and the settings.
  chooseLine(app, 6, 4);
  EXPECT_TRUE(waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s)) << columnRuns(window, across);
}

// A menu of the chrome is open in a second workspace whose one shell ends:
// the menu goes with the workspace, and the first workspace's shell takes
// the keys. While the bar is hidden, the band above the panes offers its
// menu, and so does the strip along the panes' top edge; the edge of the
// sidebar's rail offers the sidebar's styles.
TEST_F(CanvasDisplay, TheBandsMenuGoesWithTheWorkspaceItWasOpenedIn) { chromeMenuGoesWithItsWorkspace(barsMenu(-4)); }
TEST_F(CanvasDisplay, TheTopStripsMenuGoesWithTheWorkspaceItWasOpenedIn) {
  chromeMenuGoesWithItsWorkspace(barsMenu(2));
}
TEST_F(CanvasDisplay, TheSidebarEdgesMenuGoesWithTheWorkspaceItWasOpenedIn) {
  // The rail is 46 points wide; Full, Minimal and Hide Sidebar.
  chromeMenuGoesWithItsWorkspace({[this](::Window window) { return std::pair{46, x.sizeOf(window).height / 2}; }, 3});
}

// The invisible strips along the terminal area's edges move the bar:
// with it hidden, a double click on the lower one shows it below the
// panes; a drag down from the upper one by two steps brings it to the top.
TEST_F(CanvasDisplay, TheEdgeStripsShowTheHiddenBarOnTheirSide) {
  App app(home);
  ::Window window = 0;
  const int across = startWithTheBarHidden(app, window);
  ASSERT_GT(across, 0);
  const XServer::Size size = x.sizeOf(window);
  x.click(window, across, size.height - 6);
  x.click(window, across, size.height - 6);
  ASSERT_TRUE(waitFor([&] { return navigatorRowBelow(window, across).has_value(); }, 20s))
      << "the bar is not below the panes: " << columnRuns(window, across);
  EXPECT_FALSE(navigatorRow(window, across)) << columnRuns(window, across);

  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
  ASSERT_TRUE(waitFor([&] { return !navigatorRowBelow(window, across).has_value(); }, 20s))
      << columnRuns(window, across);
  const int paneTop = paneTopAt(window, across);
  ASSERT_LT(paneTop, size.height / 2) << columnRuns(window, across);
  drag(window, across, paneTop + 2, across, paneTop + 2 + 60);
  EXPECT_TRUE(waitFor([&] { return navigatorRow(window, across).has_value(); }, 20s))
      << "the bar is not above the panes: " << columnRuns(window, across);
}

// A pane shows as a rounded card: its corners are the chrome's, not its
// own background.
TEST_F(CanvasDisplay, APanesCornersAreRounded) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  ASSERT_TRUE(waitFor([&] { return accentPixels(window) < kNoRing; }, 20s)) << accentPixels(window);
  ASSERT_TRUE(x.settle(window));
  const XServer::Size size = x.sizeOf(window);
  const auto at = [&](int across, int down) { return x.pixels(window, across, down, 1, 1).at(0); };
  const unsigned long background = at(size.width - 20, size.height * 3 / 4);
  // The pane's top and left edges, followed from inside it where no text is.
  int top = size.height * 3 / 4;
  while (top > 0 && at(size.width - 20, top - 1) == background) --top;
  int left = size.width - 20;
  while (left > 0 && at(left - 1, size.height * 3 / 4) == background) --left;
  ASSERT_GT(top, 0);
  ASSERT_GT(left, 0);
  EXPECT_NE(at(left, top), background) << "a square corner at " << left << ", " << top;
  EXPECT_EQ(at(left + 8, top + 8), background);
}

// Scrolling the canvas moves the navigator's thumb, the lighter part of
// its track that shows what is in view.
TEST_F(CanvasDisplay, ScrollingTheCanvasMovesTheNavigatorsThumb) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 200; }, 20s)) << savedCanvas().dump();
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 4;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  // Out of the way of the hover, then a moment for the bar to settle.
  x.pointerAt(window, size.width / 2, size.height / 2);
  ASSERT_TRUE(x.settle(window));
  // Just left of the middle of the track: the first column's piece, out of
  // view while the second column shows.
  const int probe = size.width / 2 - 30;
  const unsigned long outOfView = x.pixels(window, probe, *track, 1, 1).at(0);
  // The wheel's horizontal steps over the band above the panes pan the
  // canvas left.
  for (int step = 0; step < 40; ++step) x.click(window, size.width / 2, *track + 20, 6);
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 1e9) < 1; }, 20s)) << savedCanvas().dump();
  EXPECT_TRUE(waitFor([&] { return x.pixels(window, probe, *track, 1, 1).at(0) != outOfView; }, 20s))
      << std::hex << outOfView << " still at " << std::dec << probe;
}

// The wheel's sideways steps over a pane pan the canvas, as a swipe does.
TEST_F(CanvasDisplay, TheWheelsSidewaysStepsOverAPanePanTheCanvas) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  ASSERT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 0.0) > 200; }, 20s)) << savedCanvas().dump();
  const XServer::Size size = x.sizeOf(window);
  for (int step = 0; step < 40; ++step) x.click(window, size.width * 3 / 4, size.height / 2, 6);
  EXPECT_TRUE(waitFor([&] { return savedCanvas().value("viewportX", 1e9) < 1; }, 20s)) << savedCanvas().dump();
}

// With Swipe to Pan turned off in the View menu, the wheel's sideways steps
// over a pane leave the canvas where it is, and the setting is saved; held
// with Ctrl, Shift and Alt they pan it still.
TEST_F(CanvasDisplay, WithSwipeToPanOffTheWheelsSidewaysStepsOverAPaneLeaveTheCanvas) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  double start = -1;
  ASSERT_TRUE(settles([&] { return savedCanvas().value("viewportX", 0.0); }, start, 200)) << savedCanvas().dump();
  ASSERT_TRUE(savedCanvas().value("swipeToPan", false)) << savedCanvas().dump();

  ASSERT_NO_FATAL_FAILURE(chooseViewItem(app, window, 2));
  ASSERT_TRUE(waitFor([&] { return !savedCanvas().value("swipeToPan", true); }, 20s)) << savedCanvas().dump();
  const XServer::Size size = x.sizeOf(window);
  for (int step = 0; step < 40; ++step) x.click(window, size.width * 3 / 4, size.height / 2, 6);
  // Three steps held pan by three wheel lines; had the forty panned, the
  // canvas would stand at its start.
  const std::array<KeySym, 3> held{XK_Control_L, XK_Shift_L, XK_Alt_L};
  for (KeySym key : held) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), True, CurrentTime);
  XSync(x.display, False);
  for (int step = 0; step < 3; ++step) x.click(window, size.width * 3 / 4, size.height / 2, 6);
  for (KeySym key : held) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), False, CurrentTime);
  XSync(x.display, False);
  EXPECT_TRUE(waitFor([&] { return std::abs(savedCanvas().value("viewportX", 0.0) - (start - 60)) < 2; }, 20s))
      << "from " << start << ": " << savedCanvas().dump();
}

// High contrast turned on in the desktop's settings (its settings portal)
// draws the navigator's track stronger.
TEST_F(CanvasDisplay, HighContrastOnTheDesktopDrawsTheNavigatorsTrackStronger) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.set("org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(false));
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  const XServer::Size size = x.sizeOf(window);
  const int across = size.width / 4;
  std::optional<int> track;
  ASSERT_TRUE(waitFor([&] { return (track = navigatorRow(window, across)).has_value(); }, 20s))
      << "no navigator above the panes: " << columnRuns(window, across);
  x.pointerAt(window, size.width / 2, size.height / 2);
  ASSERT_TRUE(x.settle(window));
  // The first column's piece, out of view, clear of its title.
  const int probe = across - 40;
  const auto shade = [&] {
    const unsigned long p = x.pixels(window, probe, *track, 1, 1).at(0);
    return int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
  };
  const int normal = shade();
  portal.set("org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(true));
  EXPECT_TRUE(waitFor([&] { return shade() < normal - 30; }, 20s)) << shade() << " against " << normal;
}

// Pan by Dragging, chosen in the View menu: over the panes the pointer is
// an open hand at once, closed while the button is down, and the
// terminal's own shape comes back when pan mode goes off.
TEST_F(CanvasDisplay, PanModeShowsAnOpenHandOverThePanesThatClosesWhileTheButtonIsDown) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  const XServer::Size size = x.sizeOf(window);
  const auto toggle = [&] { togglePanMode(app, window); };
  x.pointerAt(window, size.width / 2, size.height * 3 / 4);
  ASSERT_TRUE(waitFor([&] { return pointerShape(x) == "text"; }, 20s)) << "the pointer is " << pointerShape(x);
  ASSERT_NO_FATAL_FAILURE(toggle());
  x.pointerAt(window, size.width / 2, size.height * 3 / 4);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "grab"; }, 20s)) << "the pointer is " << pointerShape(x);
  x.button(1, true);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "grabbing"; }, 20s)) << "the pointer is " << pointerShape(x);
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "grab"; }, 20s)) << "the pointer is " << pointerShape(x);

  ASSERT_NO_FATAL_FAILURE(toggle());
  x.pointerAt(window, size.width / 2 + 20, size.height * 3 / 4);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "text"; }, 20s)) << "the pointer is " << pointerShape(x);
}

// Escape ends pan mode: the pointer over the panes is the text's again,
// and the key is not the shell's.
TEST_F(CanvasDisplay, EscapeEndsPanMode) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  const XServer::Size size = x.sizeOf(window);
  ASSERT_NO_FATAL_FAILURE(togglePanMode(app, window));
  x.pointerAt(window, size.width / 2, size.height * 3 / 4);
  ASSERT_TRUE(waitFor([&] { return pointerShape(x) == "grab"; }, 20s)) << "the pointer is " << pointerShape(x);
  // A line that would end at the first Escape the shell reads.
  x.type(": >$HOME/reading; IFS= read -r -n 1 got; printf %s \"$got\" | od -An -tx1 >$HOME/got.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "reading"); })) << "the shell took no keys";
  x.key(XK_Escape, false);
  x.pointerAt(window, size.width / 2 + 20, size.height * 3 / 4);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "text"; }, 20s)) << "the pointer is " << pointerShape(x);
  x.type("x");
  // The redirection makes the file before od writes its line.
  EXPECT_TRUE(waitFor([&] { return readFile(home / "got.txt").ends_with('\n'); })) << "the shell read nothing";
  EXPECT_EQ(readFile(home / "got.txt"), " 78\n") << "the shell read the Escape";
}

// A column's width dragged at its boundary on the navigator follows the
// pointer, and Escape during the drag puts it back; either way the keys go
// back to the shell that had them, which runs what is typed next.
TEST_F(CanvasDisplay, TheNavigatorsBoundaryResizesItsColumnAndGivesTheKeysBack) {
  App app(home);
  ::Window window = 0;
  const std::string shell = startWithOneShell(app, window);
  ASSERT_FALSE(shell.empty()) << "no shell took the keys";
  const auto width = [&] { return onlyColumnWidth(); };
  double before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = width()) > 0; })) << savedCanvas().dump();
  const XServer::Size size = x.sizeOf(window);
  std::optional<int> row;
  ASSERT_TRUE(waitFor([&] { return (row = navigatorRow(window, size.width / 2)).has_value(); }, 20s))
      << columnRuns(window, size.width / 2);
  // The column's right boundary: where the pointer, walked in from the
  // right along the bar, first says it resizes sideways.
  int boundary = -1;
  for (int across = size.width - 2; across > size.width / 2 && boundary < 0; across -= 2) {
    x.pointerAt(window, across, *row);
    if (pointerShape(x) == "col-resize") boundary = across - 6;
  }
  ASSERT_GT(boundary, 0) << "no boundary on the bar";

  const auto pressAndMove = [&] {
    x.pointerAt(window, boundary, *row);
    x.button(1, true);
    for (int step = 1; step <= 10; ++step) x.pointerAt(window, boundary - 10 * step, *row);
  };
  pressAndMove();
  ASSERT_TRUE(waitFor([&] { return width() < before - 50; }, 20s)) << savedCanvas().dump();
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return width() == before; }, 20s)) << savedCanvas().dump();
  x.button(1, false);
  EXPECT_TRUE(runTyped("touch $HOME/after-escape-$ORVANE_TERMINAL_ID")) << "the keys stayed with the bar";
  EXPECT_TRUE(fs::exists(home / ("after-escape-" + shell)));

  pressAndMove();
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return width() < before - 50; }, 20s)) << savedCanvas().dump();
  EXPECT_TRUE(runTyped("touch $HOME/after-drag-$ORVANE_TERMINAL_ID")) << "the keys stayed with the bar";
  EXPECT_TRUE(fs::exists(home / ("after-drag-" + shell)));
}

// A double click on a boundary fits the column and leaves the keys with
// the bar: its arrows then move the focus from column to column.
TEST_F(CanvasDisplay, AfterADoubleClickOnTheNavigatorItsArrowsMoveTheFocusBetweenColumns) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithTwoColumns(app, window).second.empty()) << "no second column took the keys";
  ASSERT_NO_FATAL_FAILURE(doubleClickTheLastBoundary(window, x.sizeOf(window).width / 8));

  // A column chosen comes into view: the first at the canvas's start.
  const auto viewportX = [&] { return savedCanvas().value("viewportX", -1.0); };
  ASSERT_TRUE(waitFor([&] { return viewportX() > 0; }, 20s)) << savedCanvas().dump();
  x.key(XK_Left, false);
  EXPECT_TRUE(waitFor([&] { return viewportX() == 0; }, 20s)) << "Left did not reach the bar";
  x.key(XK_End, false);
  EXPECT_TRUE(waitFor([&] { return viewportX() > 0; }, 20s)) << "End did not reach the bar";
  x.key(XK_Home, false);
  EXPECT_TRUE(waitFor([&] { return viewportX() == 0; }, 20s)) << "Home did not reach the bar";
}

// With the keys on the navigator, Shift and the arrows narrow and widen
// the focused column by ten points a press.
TEST_F(CanvasDisplay, ShiftAndTheArrowsOnTheNavigatorNarrowAndWidenTheColumn) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  // A double click fits the column to the viewport and leaves the keys
  // with the bar.
  ASSERT_NO_FATAL_FAILURE(doubleClickTheLastBoundary(window, x.sizeOf(window).width / 2));
  double fitted = 0;
  ASSERT_TRUE(settles([&] { return onlyColumnWidth(); }, fitted, 0)) << savedCanvas().dump();

  x.chord({XK_Shift_L}, XK_Left);
  EXPECT_TRUE(waitFor([&] { return onlyColumnWidth() == fitted - 10; }, 20s))
      << "from " << fitted << ": " << savedCanvas().dump();
  x.chord({XK_Shift_L}, XK_Right);
  x.chord({XK_Shift_L}, XK_Right);
  EXPECT_TRUE(waitFor([&] { return onlyColumnWidth() == fitted + 10; }, 20s))
      << "from " << fitted << ": " << savedCanvas().dump();
}

// With the sidebar hidden, the pointer at the window's left edge, but for
// its outermost pixels, points right, where a drag shows the sidebar
// again.
TEST_F(CanvasDisplay, WithTheSidebarHiddenTheLeftEdgePointsRightAndADragFromItShowsTheSidebar) {
  App app(home);
  ::Window window = 0;
  ASSERT_FALSE(startWithOneShell(app, window).empty()) << "no shell took the keys";
  const XServer::Size size = x.sizeOf(window);
  const int down = size.height * 3 / 4;
  // Where the panes begin along that row: the first pixel of their
  // background, which no text covers so far down.
  const auto panesLeft = [&] {
    const std::vector<unsigned long> row = x.pixels(window, 0, down, size.width, 1);
    return row.empty() ? -1 : int(std::find(row.begin(), row.end(), row[row.size() - 20]) - row.begin());
  };
  ASSERT_TRUE(waitFor([&] { return panesLeft() > 30; }, 20s)) << "no sidebar beside the panes: " << panesLeft();
  chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return panesLeft() < 20; }, 20s)) << "the sidebar stayed: " << panesLeft();

  x.pointerAt(window, size.width / 2, down);
  x.pointerAt(window, 6, down);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "e-resize"; }, 20s)) << "the pointer is " << pointerShape(x);
  x.pointerAt(window, 1, down);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) != "e-resize"; }, 20s)) << "the pointer is " << pointerShape(x);
  drag(window, 6, down, 130, down);
  EXPECT_TRUE(waitFor([&] { return panesLeft() > 100; }, 20s)) << "no sidebar shown: " << panesLeft();
}

// A window made wider, or full screen, brings a column beside the one in
// view into sight without scrolling: its program, which asked for
// visibility reports, hears that it is seen again.
TEST_F(CanvasDisplay, AColumnAWiderWindowBringsIntoSightIsSeenAgain) {
  App app(home);
  ::Window window = 0;
  std::string left;
  const size_t hidden = hideAListeningRightColumn(app, window, left);
  ASSERT_NE(hidden, std::string::npos);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, window, &attributes));
  XResizeWindow(x.display, window, attributes.width + 500, attributes.height);
  XSync(x.display, False);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "heard.txt").find("^[[?999;1n", hidden) != std::string::npos; },
                      20s))
      << "heard: " << readFile(home / "heard.txt");
  EXPECT_EQ(focusedShell(), left) << "the wider window moved the keys";
}

TEST_F(CanvasDisplay, AColumnAFullScreenWindowBringsIntoSightIsSeenUntilFullScreenEnds) {
  const std::vector<Chord> fullScreen = printedChords("toggle_fullscreen");
  ASSERT_FALSE(fullScreen.empty()) << "nothing printed for toggle_fullscreen";
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home);
  ::Window window = 0;
  std::string left;
  const size_t hidden = hideAListeningRightColumn(app, window, left);
  ASSERT_NE(hidden, std::string::npos);
  ASSERT_TRUE(waitFor([&] {
    x.focus(window);
    return x.focusIsIn(window);
  })) << "the window has not the keyboard";
  x.chord(fullScreen.front().modifiers, fullScreen.front().key);
  size_t seen = std::string::npos;
  ASSERT_TRUE(waitFor(
      [&] { return (seen = readFile(home / "heard.txt").find("^[[?999;1n", hidden)) != std::string::npos; }, 20s))
      << "heard: " << readFile(home / "heard.txt");
  EXPECT_EQ(focusedShell(), left) << "full screen moved the keys";
  // Out of full screen the column is out of sight again.
  x.chord(fullScreen.front().modifiers, fullScreen.front().key);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "heard.txt").find("^[[?999;2n", seen) != std::string::npos; },
                      20s))
      << "heard: " << readFile(home / "heard.txt");
  EXPECT_EQ(focusedShell(), left) << "leaving full screen moved the keys";
}

// A menu of the chrome opened while a program runs in the pane with the
// keys draws its text as dark as one opened at the prompt: the faint text
// the window drew just before leaves it no paler.
TEST_F(CanvasDisplay, AMenuOpenedWhileAProgramRunsIsDrawnAsAtThePrompt) {
  App app(home);
  ::Window window = 0;
  const int across = startWithTheBarHidden(app, window);
  ASSERT_GT(across, 0);
  const int paneTop = paneTopAt(window, across);
  // The darkest of the bar's menu's text, or -1 when it never showed.
  const auto darkestText = [&] {
    if (!openMenuAt(app, window, across, paneTop - 4)) return -1;
    std::vector<int> lines;
    const std::optional<::Window> menu = x.menuOfLines(app.pid(), 6, lines, 150);
    if (!menu || !x.settle(*menu)) return -1;
    const XServer::Size size = x.sizeOf(*menu);
    int darkest = 255;
    for (const unsigned long pixel : x.pixels(*menu, size.width / 8, 30, size.width / 2 - size.width / 8, size.height - 60))
      darkest = std::min(darkest, brightness(uint32_t(pixel)));
    x.key(XK_Escape, false);
    return waitFor([&] { return menus(app).empty() && x.keyboardFree(); }, 20s) ? darkest : -1;
  };
  const int atThePrompt = darkestText();
  ASSERT_GE(atThePrompt, 0) << "no menu at the prompt";
  x.type("sleep 30\n");
  ASSERT_TRUE(commandStarted());
  const int running = darkestText();
  ASSERT_GE(running, 0) << "no menu while the program runs";
  EXPECT_LE(std::abs(running - atThePrompt), 8) << "its text at " << running << " against " << atThePrompt;
}

}  // namespace
}  // namespace orvane::testing
