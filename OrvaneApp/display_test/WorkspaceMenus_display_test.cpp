// The workspaces sidebar as a user of the running application meets it:
// its edge menu turns the rail into the full list, a workspace's header
// dragged above another moves it there (dragged out of the window it
// opens a window of its own, dropped on another window it moves there),
// and a header's menu (in the rail, a caret's) renames, moves, closes and
// copies the identifier of workspaces, or moves one into a new window or
// another one; the full list's edge dragged narrows it, and pulled far
// enough turns it into the rail and back, and a double click on it gives
// it its default width back. What changed is read back from the session the
// application saves.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

class WorkspaceMenusDisplay : public AutomationDisplay {
 protected:
  // The saved workspaces of the first window, once there are `count`.
  json savedWorkspaces(size_t count) {
    json workspaces;
    waitFor([&] {
      const json session = savedSessionIn(home);
      if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return false;
      workspaces = session["groups"][0]["workspaces"];
      return workspaces.size() == count;
    });
    return workspaces;
  }
  static std::vector<std::string> ids(const json& workspaces) {
    std::vector<std::string> out;
    for (const json& w : workspaces) out.push_back(w.value("id", ""));
    return out;
  }
  // Waits until the saved workspaces satisfy `wanted`.
  bool savedUntil(const std::function<bool(const json&)>& wanted) {
    return waitFor([&] {
      const json session = savedSessionIn(home);
      return session.is_object() && session.contains("groups") && !session["groups"].empty() &&
             wanted(session["groups"][0]["workspaces"]);
    });
  }

  // The vertical middles of the workspace header cards down the sidebar:
  // the runs of rows where the cards' fill differs from the background.
  std::vector<int> headers(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    // Inside the cards, left of their chevrons and of the rail's.
    constexpr int kColumn = 14;
    const std::vector<unsigned long> column = x.pixels(window, kColumn, 0, 1, size.height);
    if (column.empty()) return {};
    const unsigned long background = column.back();
    std::vector<bool> marked;
    // Below the menu bar.
    for (int y = 0; y < size.height; ++y) marked.push_back(y > 26 && XServer::distance(column[y], background) > 8);
    return XServer::runMiddles(marked, 2);
  }

  // The middles of the text lines of an open menu, top to bottom: one per
  // item, disabled ones too; separators draw no text.
  std::vector<int> menuLines(::Window menu) {
    const XServer::Size size = x.sizeOf(menu);
    const int left = size.width / 4, width = size.width / 2;
    const std::vector<unsigned long> area = x.pixels(menu, left, 0, width, size.height);
    if (area.size() != size_t(width) * size_t(size.height)) return {};
    std::vector<bool> text(size_t(size.height), false);
    // The menu's rounded card stands in a margin of its own.
    for (int y = 28; y < size.height - 28; ++y) {
      for (int column = 0; column < width; ++column) {
        if (XServer::distance(area[size_t(y * width + column)], 0xffffff) > 250) text[size_t(y)] = true;
      }
    }
    return XServer::runMiddles(text, 4);
  }

  // Opens the menu at a point of the window, chooses its line `line` and
  // waits for the menu to go. The menu is the window of `lines` lines: a
  // panel the pointer opened beside the rail may show too.
  void choose(pid_t pid, ::Window window, int wx, int wy, size_t line, size_t lines) {
    x.pointerAt(window, wx, wy);
    x.button(3, true);
    x.button(3, false);
    std::optional<::Window> menu;
    std::vector<int> found;
    ASSERT_TRUE(waitFor([&] {
      for (::Window shown : x.windowsOf(pid)) {
        if (shown == window || (found = menuLines(shown)).size() != lines) continue;
        menu = shown;
        return true;
      }
      return false;
    }, 20s)) << "no menu of " << lines << " lines opened";
    x.click(*menu, x.sizeOf(*menu).width / 2, found[line]);
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(pid);
      return std::find(shown.begin(), shown.end(), *menu) == shown.end();
    }, 20s)) << "the menu stayed";
  }

  // Starts the application with three workspaces in its window and the
  // full sidebar, chosen from the rail's edge menu; `rows` are the
  // headers' middles once all three show, `before` the workspaces' ids.
  void openThreeInTheFullSidebar(App& app) {
    window = start(app);
    ASSERT_NE(window, 0u);
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_EQ(savedWorkspaces(2).size(), 2u);
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_EQ(savedWorkspaces(3).size(), 3u);
    // "Full Sidebar", "Minimal Sidebar", "Hide Sidebar".
    ASSERT_NO_FATAL_FAILURE(choose(app.pid(), window, 20, x.sizeOf(window).height - 60, 0, 3));
    ASSERT_TRUE(waitFor([&] { return (rows = headers(window)).size() == 3; }, 20s))
        << "the full sidebar shows " << rows.size() << " workspace headers";
    before = ids(savedWorkspaces(3));
  }

  // The sidebar's settings the session keeps for the first window; null
  // while there are none to read.
  json savedSidebar() {
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return nullptr;
    const json& group = session["groups"][0];
    if (!group.contains("preferences")) return nullptr;
    json preferences = group["preferences"];
    if (preferences.is_string()) preferences = json::parse(preferences.get<std::string>(), nullptr, false);
    if (!preferences.is_object() || !preferences.contains("sidebar")) return nullptr;
    return preferences["sidebar"];
  }
  int savedWidth() {
    const json sidebar = savedSidebar();
    return sidebar.is_object() ? sidebar.value("width", -1) : -1;
  }
  std::string savedStyle() {
    const json sidebar = savedSidebar();
    return sidebar.is_object() ? sidebar.value("style", "") : "";
  }
  // A press at the sidebar's edge, at `from` across the window's middle,
  // moved to `to` in steps of 10 and released.
  void dragEdge(int from, int to) {
    const int y = x.sizeOf(window).height / 2;
    x.pointerAt(window, from, y);
    x.button(1, true);
    const int step = to < from ? -10 : 10;
    for (int at = from + step; step < 0 ? at >= to : at <= to; at += step) x.pointerAt(window, at, y);
    x.button(1, false);
  }

  ::Window window = 0;
  std::vector<int> rows;
  std::vector<std::string> before;
};

// The workspace menu of a collapsed workspace, one line per item.
constexpr size_t kMenuLines = 10;
constexpr size_t kRename = 3, kMoveDown = 5, kMoveToNewWindow = 6, kMoveToWindow = 7, kClose = 8, kCopyID = 9;

TEST_F(WorkspaceMenusDisplay, AHeaderDraggedAboveTheFirstMovesItsWorkspaceToTheTop) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));

  x.pointerAt(window, 130, rows[2]);
  x.button(1, true);
  for (int y = rows[2] - 6; y > rows[0] - 14; y -= 6) x.pointerAt(window, 130, y);
  // The drop marker, an accent line, stands above the first header.
  EXPECT_TRUE(waitFor([&] {
    size_t accent = 0;
    for (unsigned long p : x.pixels(window, 10, rows[0] - 30, 240, 20)) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      accent += b > r + 80 && b > g + 30;
    }
    return accent > 40;
  }, 10s)) << "no drop marker above the first workspace";
  x.button(1, false);

  const std::vector<std::string> moved{before[2], before[0], before[1]};
  EXPECT_TRUE(savedUntil([&](const json& workspaces) { return ids(workspaces) == moved; }))
      << "the third workspace did not move to the top";
  // The floating picture of the row took no keys from the shell.
  x.type("echo moved >$HOME/moved.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "moved.txt") == "moved\n"; })) << "the shell lost the keys";

  // Escape ends a drag without a move, and the keys are the shell's again.
  x.pointerAt(window, 130, rows[1]);
  x.button(1, true);
  for (int y = rows[1] - 6; y > rows[0] - 14; y -= 6) x.pointerAt(window, 130, y);
  x.key(XK_Escape, false);
  x.button(1, false);
  x.type("echo cancelled >$HOME/cancelled.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "cancelled.txt") == "cancelled\n"; }))
      << "the shell lost the keys";

  // A press that does not move is a click: it selects its workspace and
  // moves nothing. (Past the double-click interval of the last release,
  // so that it is a single click.)
  std::this_thread::sleep_for(600ms);
  x.click(window, 130, rows[2]);
  EXPECT_TRUE(savedUntil([&](const json& workspaces) {
    return savedSessionIn(home)["groups"][0].value("selectedWorkspace", -1) == 2 && ids(workspaces) == moved;
  })) << "a click on the last header did not select it alone";
}

TEST_F(WorkspaceMenusDisplay, AHeaderDroppedOutsideTheWindowOpensAWindowWithItsWorkspace) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  const std::string moving = before[1];

  const int beyond = x.sizeOf(window).width + 120;
  x.pointerAt(window, 130, rows[1]);
  x.button(1, true);
  for (int wx = 140; wx < beyond; wx += 40) x.pointerAt(window, wx, rows[1]);
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "no new window opened";
  EXPECT_TRUE(waitFor([&] {
    const json session = savedSessionIn(home);
    if (!session.is_object() || session["groups"].size() != 2) return false;
    for (const json& group : session["groups"]) {
      if (group["workspaces"].size() == 1 && group["workspaces"][0].value("id", "") == moving) return true;
    }
    return false;
  })) << "the new window does not hold the dragged workspace alone";
}

// Escape during a drag cancels it: released outside the window afterwards,
// the header opens no window and its workspace stays where it was.
TEST_F(WorkspaceMenusDisplay, EscapeCancelsAHeadersDrag) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  const int beyond = x.sizeOf(window).width + 120;
  x.pointerAt(window, 130, rows[1]);
  x.button(1, true);
  for (int wx = 140; wx < beyond; wx += 40) x.pointerAt(window, wx, rows[1]);
  x.key(XK_Escape, false);
  x.pointerAt(window, beyond + 40, rows[1]);
  x.button(1, false);
  // A new workspace afterwards: the release has been handled once it is saved.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  const json workspaces = savedWorkspaces(4);
  ASSERT_EQ(workspaces.size(), 4u) << "no fourth workspace";
  const std::vector<std::string> now = ids(workspaces);
  EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 3), before);
  EXPECT_EQ(savedSessionIn(home)["groups"].size(), 1u) << "the cancelled drag opened a window";
}

// Dropped near the screen's corner, the new window opens with its corner
// there but whole on the screen.
TEST_F(WorkspaceMenusDisplay, AHeaderDroppedNearTheScreensCornerOpensAWindowOnTheScreen) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  const int screenWidth = DisplayWidth(x.display, DefaultScreen(x.display));
  const int screenHeight = DisplayHeight(x.display, DefaultScreen(x.display));
  const XServer::Place from = x.placeOf(window);
  const int toX = screenWidth - 30, toY = screenHeight - 30;
  const XServer::Size size = x.sizeOf(window);
  ASSERT_FALSE(toX < from.x + size.width && toY < from.y + size.height) << "the window covers the drop point";

  // Out across the sidebar, then down to the corner, in the window's
  // coordinates.
  x.pointerAt(window, 130, rows[1]);
  x.button(1, true);
  const int endX = toX - from.x, endY = toY - from.y;
  for (int wx = 140; wx < endX; wx += 40) x.pointerAt(window, wx, rows[1]);
  for (int wy = rows[1]; wy < endY; wy += 40) x.pointerAt(window, endX, wy);
  x.pointerAt(window, endX, endY);
  x.button(1, false);
  ::Window opened = 0;
  ASSERT_TRUE(waitFor([&] {
    for (::Window shown : x.windowsOf(app.pid()))
      if (shown != window && x.sizeOf(shown).width > 300) opened = shown;
    return opened != 0;
  }, 20s)) << "no new window opened";
  XServer::Place at;
  XServer::Size openedSize;
  EXPECT_TRUE(waitFor([&] {
    at = x.placeOf(opened);
    openedSize = x.sizeOf(opened);
    return at.x >= 0 && at.y >= 0 && at.x + openedSize.width <= screenWidth && at.y + openedSize.height <= screenHeight;
  }, 20s)) << "the new window stands at " << at.x << "," << at.y << " with a size of " << openedSize.width << "x"
           << openedSize.height << " on a screen of " << screenWidth << "x" << screenHeight;
}

TEST_F(WorkspaceMenusDisplay, AHeaderDroppedOnAnotherWindowMovesItsWorkspaceThere) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  const std::string moving = before[1];
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  // The application places the new window itself, cascaded over the first,
  // and may place it again while it starts; the first, long settled, goes to
  // the screen's far corner (no window manager places it), out of the new
  // one's way.
  const XServer::Size size = x.sizeOf(second);
  const XServer::Size firstSize = x.sizeOf(window);
  const XServer::Place corner{std::max(0, 1280 - firstSize.width), std::max(0, 1024 - firstSize.height)};
  XMoveWindow(x.display, window, corner.x, corner.y);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return x.placeOf(window) == corner; }, 20s)) << "the first window did not move";

  const auto rootOf = [&](::Window in, int wx, int wy) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, in, DefaultRootWindow(x.display), wx, wy, &rootX, &rootY, &child);
    return std::pair{rootX, rootY};
  };
  // The drag starts in the first window, which has the keys.
  x.focus(window);
  x.pointerAt(window, 130, rows[1]);
  x.button(1, true);
  const auto [fromX, fromY] = rootOf(window, 140, rows[1]);
  const auto [toX, toY] = rootOf(second, 60, size.height / 2);
  const XServer::Place secondAt = x.placeOf(second);
  ASSERT_FALSE(fromX < secondAt.x + size.width && fromY < secondAt.y + size.height)
      << "the second window covers the dragged header";
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step) {
    XTestFakeMotionEvent(x.display, -1, fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps,
                         CurrentTime);
    XSync(x.display, False);
    std::this_thread::sleep_for(60ms);
  }
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] {
    const json session = savedSessionIn(home);
    if (!session.is_object() || session["groups"].size() != 2) return false;
    for (const json& group : session["groups"]) {
      const json& workspaces = group["workspaces"];
      if (workspaces.size() != 2) continue;
      if (std::any_of(workspaces.begin(), workspaces.end(), [&](const json& w) { return w.value("id", "") == moving; }))
        return true;
    }
    return false;
  })) << "the other window does not hold the dragged workspace beside its own"
     << (x.placeOf(window) == corner ? "" : " (the first window left the place it was moved to)");
  // That window comes to the front with the keys, in the moved workspace.
  std::set<std::string> movedTerminals;
  const json session = savedSessionIn(home);
  for (const json& group : session.value("groups", json::array()))
    for (const json& workspace : group.value("workspaces", json::array()))
      if (workspace.value("id", "") == moving) movedTerminals = terminalsOf(workspace);
  ASSERT_FALSE(movedTerminals.empty()) << session.dump();
  EXPECT_TRUE(movedTerminals.contains(focusedShell())) << "the keys did not go to the moved workspace";
}

TEST_F(WorkspaceMenusDisplay, AHeadersMenuRenamesAndClosesItsWorkspace) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));

  // The first workspace's offered name saved as it stands leaves it
  // unnamed, numbered by its place.
  choose(app.pid(), window, 130, rows[0], kRename, kMenuLines);
  std::optional<::Window> prompt = dialog(app.pid(), window);
  ASSERT_TRUE(prompt) << "no rename prompt";
  x.type("\n");
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the prompt stayed";

  choose(app.pid(), window, 130, rows[1], kRename, kMenuLines);
  prompt = dialog(app.pid(), window);
  ASSERT_TRUE(prompt) << "no rename prompt";
  x.chord({XK_Control_L}, XK_a);
  x.type("Build\n");
  EXPECT_TRUE(savedUntil([&](const json& workspaces) {
    return workspaces.size() == 3 && workspaces[1].value("title", "") == "Build" && ids(workspaces) == before;
  })) << "the second workspace is not named Build";
  EXPECT_FALSE(savedWorkspaces(3)[0].contains("title")) << savedWorkspaces(3).dump();

  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the prompt stayed";
  choose(app.pid(), window, 130, rows[0], kClose, kMenuLines);
  EXPECT_TRUE(savedUntil([&](const json& workspaces) {
    return ids(workspaces) == std::vector<std::string>{before[1], before[2]};
  })) << "the first workspace was not closed";
}

// A header's menu moves its workspace one place down, and copies its
// identifier as another program reads it from the clipboard.
TEST_F(WorkspaceMenusDisplay, AHeadersMenuMovesItsWorkspaceDownAndCopiesItsID) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  OtherProgram other;
  ASSERT_TRUE(other.ready());

  choose(app.pid(), window, 130, rows[0], kMoveDown, kMenuLines);
  EXPECT_TRUE(savedUntil([&](const json& workspaces) {
    return ids(workspaces) == std::vector<std::string>{before[1], before[0], before[2]};
  })) << "the first workspace did not move down";

  choose(app.pid(), window, 130, rows[2], kCopyID, kMenuLines);
  std::optional<std::string> copied;
  EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) && copied->size() == 32; }, 20s))
      << "copied: " << copied.value_or("(nothing)");
  std::string id = before[2];
  std::erase(id, '-');
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  EXPECT_EQ(copied.value_or(""), id);
}

// In the rail a workspace's caret opens the same menu: its Move Down moves
// the first workspace one place down.
TEST_F(WorkspaceMenusDisplay, ACaretsMenuInTheRailMovesItsWorkspaceDown) {
  App app(home);
  window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_EQ(savedWorkspaces(2).size(), 2u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  before = ids(savedWorkspaces(3));
  ASSERT_EQ(before.size(), 3u);
  std::optional<int> caret;
  ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";

  choose(app.pid(), window, kRailWidth / 2, *caret, kMoveDown, kMenuLines);
  EXPECT_TRUE(savedUntil([&](const json& workspaces) {
    return ids(workspaces) == std::vector<std::string>{before[1], before[0], before[2]};
  })) << "the first workspace did not move down";
}

// A header's menu moves its workspace into a new window; another header's
// Move to Window lists that window by its number and selected workspace
// and moves the workspace there.
TEST_F(WorkspaceMenusDisplay, AHeadersMenuMovesItsWorkspaceToANewWindowAndToAnother) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  const std::vector<::Window> alone = x.windowsOf(app.pid());
  choose(app.pid(), window, 130, rows[2], kMoveToNewWindow, kMenuLines);
  const std::optional<::Window> second = windowBesides(app.pid(), alone);
  ASSERT_TRUE(second) << "no new window";
  // The workspaces' ids in the window whose first workspace is `id`.
  const auto savedWith = [&](const std::string& id) {
    std::vector<std::string> found;
    const json session = savedSessionIn(home);
    for (const json& group : session.is_object() ? session.value("groups", json::array()) : json::array()) {
      const std::vector<std::string> in = ids(group["workspaces"]);
      if (!in.empty() && in[0] == id) found = in;
    }
    return found;
  };
  ASSERT_TRUE(waitFor([&] { return savedWith(before[2]).size() == 1; })) << savedSessionIn(home).dump();

  // The new window is cascaded over the first, which goes out of its way.
  const XServer::Size size = x.sizeOf(window);
  const XServer::Place corner{std::max(0, 1280 - size.width), std::max(0, 1024 - size.height)};
  XMoveWindow(x.display, window, corner.x, corner.y);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return x.placeOf(window) == corner; }, 20s)) << "the first window did not move";
  x.focus(window);
  x.pointerAt(window, 130, rows[0]);
  x.button(3, true);
  x.button(3, false);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == 1; }, 20s)) << "no menu opened";
  const ::Window menu = x.popUpWindows(app.pid()).front();
  std::vector<int> lines;
  ASSERT_TRUE(waitFor([&] { return (lines = menuLines(menu)).size() == kMenuLines; }, 20s))
      << "the menu shows " << lines.size() << " lines, not " << kMenuLines;
  // The submenu takes the menu's place, shorter: its title's line, then
  // one line for the one other window.
  x.click(menu, x.sizeOf(menu).width / 2, lines[kMoveToWindow]);
  ::Window submenu = 0;
  ASSERT_TRUE(waitFor([&] {
    const std::vector<::Window> open = x.popUpWindows(app.pid());
    if (open.size() != 1) return false;
    submenu = open.front();
    return x.settle(submenu) && (lines = menuLines(submenu)).size() != kMenuLines;
  }, 20s)) << "the submenu did not open";
  ASSERT_GE(lines.size(), 2u);
  x.click(submenu, x.sizeOf(submenu).width / 2, lines[1]);
  EXPECT_TRUE(waitFor([&] { return savedWith(before[2]) == std::vector<std::string>{before[2], before[0]}; }))
      << savedSessionIn(home).dump();
  EXPECT_EQ(savedWith(before[1]), std::vector<std::string>{before[1]}) << savedSessionIn(home).dump();
}

// The full sidebar's edge dragged towards the terminals narrows it, and
// dragged past its least width and released there springs back: the
// width the window keeps is read from the saved session.
TEST_F(WorkspaceMenusDisplay, TheSidebarsEdgeDraggedNarrowsItAndSpringsBackAtItsLeastWidth) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  ASSERT_TRUE(waitFor([&] { return savedWidth() == 260; }, 20s)) << "the saved width is " << savedWidth();
  dragEdge(259, 199);
  EXPECT_TRUE(waitFor([&] { return savedWidth() == 200; }, 20s)) << "the saved width is " << savedWidth();
  // 30 past the least width pulls three quarters of the way towards the
  // rail: released there, it springs back and the style stays.
  dragEdge(199, 149);
  EXPECT_TRUE(waitFor([&] { return savedWidth() == 180; }, 20s)) << "the saved width is " << savedWidth();
  EXPECT_EQ(headers(window).size(), 3u) << "the sidebar left its full style";
}

// Dragged 40 points past its least width, the full sidebar's edge pulls
// it all the way to the rail, which it turns into once released, keeping
// the width it had; the rail's edge dragged 40 points out pulls it back
// to the full list.
TEST_F(WorkspaceMenusDisplay, TheSidebarsEdgePulledFarEnoughSwitchesBetweenTheListAndTheRail) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  ASSERT_TRUE(waitFor([&] { return savedWidth() == 260 && savedStyle() == "full"; }, 20s))
      << savedSidebar().dump();
  dragEdge(259, 129);
  EXPECT_TRUE(waitFor([&] { return savedStyle() == "minimal"; }, 20s)) << savedSidebar().dump();
  EXPECT_EQ(savedWidth(), 260);
  ASSERT_TRUE(waitFor([&] { return headers(window).empty(); }, 20s)) << "the full list still shows";

  // The rail is the gap, its caret and its card inset wide: 46 points.
  dragEdge(45, 95);
  EXPECT_TRUE(waitFor([&] { return savedStyle() == "full"; }, 20s)) << savedSidebar().dump();
  EXPECT_TRUE(waitFor([&] { return headers(window).size() == 3; }, 20s)) << "the full list did not come back";
}

// A double click on the full sidebar's widened edge brings it back to its
// default width.
TEST_F(WorkspaceMenusDisplay, ADoubleClickOnTheSidebarsEdgeGivesItItsDefaultWidthBack) {
  App app(home);
  ASSERT_NO_FATAL_FAILURE(openThreeInTheFullSidebar(app));
  ASSERT_TRUE(waitFor([&] { return savedWidth() == 260; }, 20s)) << "the saved width is " << savedWidth();
  dragEdge(259, 399);
  ASSERT_TRUE(waitFor([&] { return savedWidth() == 400; }, 20s)) << "the saved width is " << savedWidth();
  const int y = x.sizeOf(window).height / 2;
  x.click(window, 399, y);
  x.click(window, 399, y);
  EXPECT_TRUE(waitFor([&] { return savedWidth() == 260; }, 20s)) << "the saved width is " << savedWidth();
  EXPECT_EQ(savedStyle(), "full");
}

}  // namespace
}  // namespace orvane::testing
