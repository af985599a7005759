// The workspace overview as a user sees it open and close: the panes fly
// into their tiles and back unless the desktop asks for less motion, each
// pane shows once while it flies back, a tile shows its pane's status and
// its picture whole, the foot of the overview shows its keys and what they
// do, a workspace's name stands centred below its tiles, a tile's edge
// dragged narrows its column, and a pointer resting on a tile's edge
// stops saying it resizes once the overview closes.
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// The blocks' yellow, and the red of a failure's dot on a dark badge.
constexpr unsigned long kBlocks = 0xffff00, kStatusRed = 0xff453a;

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  size_t count = 0;
  bool empty() const { return count == 0; }
  bool near(const Box& other, int slack = 2) const {
    return std::abs(left - other.left) <= slack && std::abs(top - other.top) <= slack &&
           std::abs(right - other.right) <= slack && std::abs(bottom - other.bottom) <= slack;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ") of "
             << box.count;
}

class OverviewDisplay : public OrvaneDisplay {
 protected:
  struct Frame {
    std::vector<unsigned long> pixels;
    int width = 0, height = 0;
    unsigned long at(int px, int py) const { return pixels[size_t(py) * size_t(width) + size_t(px)]; }
    Box of(unsigned long colour, int limit = 60) const {
      Box box;
      if (pixels.size() != size_t(width) * size_t(height)) return box;
      for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
          if (XServer::distance(at(px, py), colour) > limit) continue;
          box.left = std::min(box.left, px), box.right = std::max(box.right, px);
          box.top = std::min(box.top, py), box.bottom = std::max(box.bottom, py);
          ++box.count;
        }
      return box;
    }
  };
  Frame frame(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    return {x.pixels(window, 0, 0, size.width, size.height), size.width, size.height};
  }
  // The blocks' place in every frame from now until `done` holds for it
  // and it stays put for ten frames in a row.
  std::vector<Box> watch(::Window window, const std::function<bool(const Box&)>& done) {
    std::vector<Box> seen;
    size_t still = 0;
    EXPECT_TRUE(waitFor([&] {
      const Box now = frame(window).of(kBlocks);
      still = !seen.empty() && done(now) && now.near(seen.back(), 0) && now.count == seen.back().count ? still + 1 : 0;
      seen.push_back(now);
      return still >= 10;
    })) << "the blocks never came to rest";
    return seen;
  }

  // A terminal of yellow blocks in its first row on a dark blue, with
  // nothing else drawn, nor kept above: the command's line, as long as the
  // prompt's user and host names, would wrap anew in a narrower column and
  // push the blocks down.
  ::Window showBlocks(App& app, const std::string& before = "") {
    const ::Window window = start(app);
    if (window == 0) return 0;
    std::ofstream(home / "show.sh") << before << "printf '\\e[?25l\\e[2J\\e[3J\\e[H\\e[38;2;255;255;0m"
                                    << "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88"
                                    << "'\n: >\"$HOME/shown\"\nexec sleep 600\n";
    x.type("bash $HOME/show.sh\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
    EXPECT_TRUE(waitFor([&] { return !frame(window).of(kBlocks).empty(); })) << "no blocks shown";
    return window;
  }

  // Opens the overview on the shown blocks and waits for them to rest in
  // their tile; the blocks' place in the pane before.
  Box openOverview(::Window window) {
    const Box inPane = frame(window).of(kBlocks);
    opening(window, inPane);
    return inPane;
  }
  // The blocks' place in every frame from the overview's shortcut until
  // they rest away from their place in the pane.
  std::vector<Box> opening(::Window window, const Box& inPane) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
    return watch(window, [&](const Box& now) { return !now.near(inPane); });
  }
  // The application started with less motion preferred, the blocks shown
  // and at rest, then the overview opened: the blocks' place in the pane,
  // in every frame until they rest in their tile, and there. No window
  // when they never showed.
  struct Opened {
    ::Window window = 0;
    Box inPane, inTile;
    std::vector<Box> seen;
  };
  Opened openAtOnce(std::optional<App>& app) {
    preferLessMotion();
    presetTheme();
    app.emplace(home);
    Opened opened{showBlocks(*app)};
    if (opened.window == 0 || !x.settle(opened.window)) return {};
    opened.inPane = frame(opened.window).of(kBlocks);
    opened.seen = opening(opened.window, opened.inPane);
    if (opened.seen.empty()) return {};
    opened.inTile = opened.seen.back();
    return opened;
  }
  // The desktop's wish for less motion, as GTK reads it from its settings.
  void preferLessMotion() {
    fs::create_directories(home / ".config/gtk-4.0");
    std::ofstream(home / ".config/gtk-4.0/settings.ini")
        << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  }

  // The pixels of the band above the overview's bottom margin that stand
  // out from the backdrop under it, right of the rail's workspace number;
  // the key hints' bar sits 16 points above the bottom.
  std::vector<unsigned long> footBand(::Window window) {
    const Frame now = frame(window);
    const unsigned long backdrop = now.at(now.width / 2, now.height - 6);
    std::vector<unsigned long> marked;
    for (int py = now.height - 46; py < now.height - 16; ++py)
      for (int px = 48; px < now.width; ++px)
        marked.push_back(XServer::distance(now.at(px, py), backdrop) > 100 ? now.at(px, py) : 0);
    return marked;
  }
  static size_t standingOut(const std::vector<unsigned long>& marked) {
    return size_t(std::count_if(marked.begin(), marked.end(), [](unsigned long p) { return p != 0; }));
  }

  // The saved width of the first workspace's first column; 0 while there
  // is none to read.
  double savedColumnWidth() const {
    const nlohmann::json session = savedSessionIn(home);
    const nlohmann::json* at = &session;
    for (const char* key : {"groups", "", "workspaces", "", "canvas", "columns", ""}) {
      if (*key == 0 ? !at->is_array() || at->empty() : !at->is_object() || !at->contains(key)) return 0;
      at = *key == 0 ? &(*at)[0] : &(*at)[key];
    }
    return at->is_object() ? at->value("width", 0.0) : 0;
  }
  // Walked right from the tile's blocks: where the pointer first says it
  // resizes sideways, or -1 (the canvas's own column edge lies at the
  // window's right edge).
  int tileEdge(::Window window, const Box& inTile, int down) {
    for (int across = inTile.right + 1; across < x.sizeOf(window).width - 12; across += 2) {
      x.pointerAt(window, across, down);
      if (pointerShape(x) == "col-resize") return across;
    }
    return -1;
  }

  void presetTheme() {
    presetDefault(home, "importedTerminalSettings",
                  R"({"string": "[\"--background=#102030\", \"--foreground=#ffffff\", )"
                  R"(\"--font-thicken=false\", \"--window-theme=system\", \"--cursor-style-blink=false\"]"})");
  }
};

// The desktop's wish for less motion, as GTK reads it from its settings:
// the overview opens at once and closes at once, the blocks standing in
// the pane or in the tile and nowhere between.
TEST_F(OverviewDisplay, WithLessMotionItOpensAndClosesAtOnce) {
  std::optional<App> app;
  const auto [window, inPane, inTile, frames] = openAtOnce(app);
  ASSERT_NE(window, 0u) << "no blocks shown";
  for (const Box& seen : frames)
    EXPECT_TRUE(seen.empty() || seen.near(inPane) || seen.near(inTile)) << seen << " on the way to " << inTile;

  x.key(XK_Escape, false);
  const std::vector<Box> closing = watch(window, [&](const Box& now) { return now.near(inPane); });
  for (const Box& seen : closing)
    EXPECT_TRUE(seen.empty() || seen.near(inPane) || seen.near(inTile)) << seen << " on the way back to " << inPane;
}

// A tile's picture is its pane's, whole: drawn small, the pieces the
// window draws a large terminal in meet without a line between them.
TEST_F(OverviewDisplay, ATilesPictureShowsNoLinesWhereItsPiecesMeet) {
  preferLessMotion();
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#ffffff\", \"--foreground=#000000\", )"
                R"(\"--font-thicken=false\", \"--window-theme=system\", \"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = showBlocks(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  const std::vector<Box> seen = opening(window, frame(window).of(kBlocks));
  ASSERT_FALSE(seen.empty());
  const Box inTile = seen.back();
  const Frame now = frame(window);
  // Along a row below the blocks to the right, and down a column below
  // them: the picture's white, broken only where the tile ends.
  std::vector<unsigned long> row, column;
  for (int px = inTile.left; px < now.width; ++px) row.push_back(now.at(px, inTile.bottom + 6));
  for (int py = inTile.bottom + 6; py < now.height; ++py) column.push_back(now.at(inTile.left, py));
  const auto lines = [](const std::vector<unsigned long>& pixels) {
    std::vector<size_t> at;
    size_t white = 0;
    for (size_t i = 0; i < pixels.size();) {
      size_t end = i;
      while (end < pixels.size() && XServer::distance(pixels[end], 0xffffff) > 24) ++end;
      if (end == i) {
        ++white, ++i;
        continue;
      }
      // A narrow break between two long runs of white.
      size_t after = end;
      while (after < pixels.size() && XServer::distance(pixels[after], 0xffffff) <= 24) ++after;
      if (end - i <= 3 && white >= 8 && after - end >= 8) at.push_back(i);
      white = 0;
      i = end;
    }
    return at;
  };
  EXPECT_GT(row.size(), 100u);
  EXPECT_EQ(lines(row), std::vector<size_t>{}) << "lines across the picture, right of its left edge";
  EXPECT_EQ(lines(column), std::vector<size_t>{}) << "lines across the picture, below its blocks";
}

// While the tile flies back onto the canvas, the pane under it stays
// transparent: the blocks show once, in the tile, never also in the pane.
TEST_F(OverviewDisplay, ClosingShowsEachPaneOnce) {
  presetTheme();
  stillTextCursor();
  App app(home);
  const ::Window window = showBlocks(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  const Box inPane = openOverview(window);

  x.key(XK_Escape, false);
  for (const Box& seen : watch(window, [&](const Box& now) { return now.near(inPane); }))
    EXPECT_LE(double(seen.count), 1.1 * double(inPane.count)) << seen << ": the blocks show twice";
}

// A program's failure shows on its tile as a red dot.
TEST_F(OverviewDisplay, ATileShowsItsPanesStatus) {
  presetTheme();
  stillTextCursor();
  App app(home);
  const ::Window window = showBlocks(app, "printf '\\e]7501;state=error:app=make\\a'\n");
  ASSERT_NE(window, 0u);
  // The rail marks the failure already; the tile's dot comes on top. The
  // navigator's attention mark pulses meanwhile, so the window never holds
  // still.
  size_t before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = frame(window).of(kStatusRed, 40).count) > 0; }, 20s))
      << "the rail shows no failure";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  size_t after = before;
  EXPECT_TRUE(waitFor([&] { return (after = frame(window).of(kStatusRed, 40).count) >= before + 30; }, 20s))
      << "red pixels before " << before << ", with the overview " << after;
}

// The badge in a tile's middle shows its pane's program icon, left of and
// below the status dot at its top right corner.
TEST_F(OverviewDisplay, ATilesBadgeShowsItsPanesIcon) {
  presetTheme();
  stillTextCursor();
  App app(home);
  const ::Window window = showBlocks(app, "printf '\\e]7501;state=error:app=make\\a'\n");
  ASSERT_NE(window, 0u);
  Frame before;
  ASSERT_TRUE(waitFor([&] { return !(before = frame(window)).of(kStatusRed, 40).empty(); }, 20s))
      << "the rail shows no failure";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  // The dot: red pixels of the overview that were not red before it. The
  // tiles grow into place, so the dot and the icon beside it are looked for
  // in one picture until both are there.
  Box dot;
  size_t bright = 0;
  ASSERT_TRUE(waitFor([&] {
    const Frame now = frame(window);
    dot = {};
    bright = 0;
    for (int py = 0; py < now.height; ++py)
      for (int px = 0; px < now.width; ++px) {
        if (XServer::distance(now.at(px, py), kStatusRed) > 40 ||
            XServer::distance(before.at(px, py), kStatusRed) <= 40)
          continue;
        dot.left = std::min(dot.left, px), dot.right = std::max(dot.right, px);
        dot.top = std::min(dot.top, py), dot.bottom = std::max(dot.bottom, py);
        ++dot.count;
      }
    if (dot.count < 30 || dot.right - dot.left > 10 || dot.bottom - dot.top > 10) return false;
    const int cx = (dot.left + dot.right) / 2, cy = (dot.top + dot.bottom) / 2;
    for (int py = cy + 4; py < cy + 28; ++py)
      for (int px = cx - 30; px < cx - 4; ++px) {
        const unsigned long p = now.at(px, py);
        if (std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) > 0x70) ++bright;
      }
    return bright >= 40;
  }, 20s)) << "no status dot on the tile with an icon beside it: dot " << dot << ", " << bright << " bright pixels";
}

// The foot of the overview holds the key hints: key caps and their words
// in the band above its bottom margin, which change to the picking hints
// once Space picks up the selected pane.
TEST_F(OverviewDisplay, ItsFootShowsTheKeysAndWhatTheyDo) {
  presetTheme();
  stillTextCursor();
  App app(home);
  const ::Window window = showBlocks(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  openOverview(window);
  ASSERT_TRUE(x.settle(window));

  const auto band = [&] { return footBand(window); };
  const std::vector<unsigned long> browsing = band();
  EXPECT_GT(standingOut(browsing), 300u) << "no key hints at the foot of the overview";

  x.key(XK_space, false);
  std::vector<unsigned long> picking;
  EXPECT_TRUE(waitFor([&] { return (picking = band()) != browsing && standingOut(picking) > 300; }))
      << "the hints did not change to the picking ones";
}

// A window made larger while the overview is open takes the overview
// with it: its foot, with the key hints, is at the window's new bottom.
TEST_F(OverviewDisplay, AWindowMadeLargerTakesTheOpenOverviewWithIt) {
  presetTheme();
  stillTextCursor();
  App app(home);
  const ::Window window = showBlocks(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  openOverview(window);
  ASSERT_TRUE(x.settle(window));
  ASSERT_GT(standingOut(footBand(window)), 300u) << "no key hints at the foot of the overview";

  const XServer::Size before = x.sizeOf(window);
  XResizeWindow(x.display, window, unsigned(before.width + 200), unsigned(before.height + 150));
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return x.sizeOf(window).height >= before.height + 150; })) << "the window kept its size";
  EXPECT_TRUE(waitFor([&] { return standingOut(footBand(window)) > 300; }, 20s))
      << "the key hints stayed where the window's bottom was";
}

// A workspace's name stands centred below its tiles, inside its outline:
// in the accent colour for the selected workspace, as its outline is.
TEST_F(OverviewDisplay, AWorkspacesNameStandsCentredBelowItsTiles) {
  std::optional<App> app;
  const Opened opened = openAtOnce(app);
  ASSERT_NE(opened.window, 0u) << "no blocks shown";
  const auto accent = [](unsigned long p) {
    const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
    return b > r + 80 && b > g + 30;
  };
  // Off the tile, which would take the selection's accent border.
  x.pointerAt(opened.window, x.sizeOf(opened.window).width / 2, 4);
  // The outline's box is that of every accent pixel right of the rail's
  // workspace mark; the name's pixels lie in the band between the tiles
  // and the outline's foot, clear of its rounded corners.
  Box outline, name;
  EXPECT_TRUE(waitFor([&] {
    const Frame now = frame(opened.window);
    outline = name = {};
    for (int py = 0; py < now.height; ++py)
      for (int px = 48; px < now.width; ++px) {
        if (!accent(now.at(px, py))) continue;
        outline.left = std::min(outline.left, px), outline.right = std::max(outline.right, px);
        outline.top = std::min(outline.top, py), outline.bottom = std::max(outline.bottom, py);
        ++outline.count;
      }
    if (outline.empty()) return false;
    for (int py = outline.bottom - 22; py < outline.bottom - 4; ++py)
      for (int px = outline.left + 14; px < outline.right - 14; ++px) {
        if (py < 0 || !accent(now.at(px, py))) continue;
        name.left = std::min(name.left, px), name.right = std::max(name.right, px);
        name.top = std::min(name.top, py), name.bottom = std::max(name.bottom, py);
        ++name.count;
      }
    return name.count > 20 && std::abs((name.left + name.right) - (outline.left + outline.right)) <= 6;
  }, 20s)) << "the name " << name << " in the outline " << outline;
}

// A tile's edge dragged in the overview narrows its picture as the
// pointer goes, and closing the overview narrows the column by as much,
// in the canvas's measure, as the pointer moved in the tile's.
TEST_F(OverviewDisplay, ATilesEdgeDraggedNarrowsItsColumnOnceTheOverviewCloses) {
  std::optional<App> app;
  const Opened opened = openAtOnce(app);
  ASSERT_NE(opened.window, 0u) << "no blocks shown";
  const ::Window window = opened.window;
  const Box inPane = opened.inPane, inTile = opened.inTile;
  double before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = savedColumnWidth()) > 0; })) << savedSessionIn(home).dump();
  const int down = inTile.bottom + 20;
  const int edge = tileEdge(window, inTile, down);
  ASSERT_GT(edge, 0) << "no tile edge under the pointer in the overview";

  constexpr int kMoved = 40;
  x.button(1, true);
  for (int step = 1; step <= 8; ++step) x.pointerAt(window, edge - kMoved * step / 8, down);
  Box held;
  EXPECT_TRUE(waitFor([&] {
    held = frame(window).of(kBlocks);
    return !held.empty() && held.right - held.left < inTile.right - inTile.left;
  })) << "the picture kept its width while its edge was dragged: " << held << " against " << inTile;
  x.button(1, false);
  x.key(XK_Return, false);
  watch(window, [&](const Box& now) { return now.top == inPane.top; });

  // The blocks' width in the pane against the tile gives the tile's scale.
  const double scale = double(inPane.right - inPane.left + 1) / double(inTile.right - inTile.left + 1);
  double after = before;
  EXPECT_TRUE(waitFor([&] { return (after = savedColumnWidth()) < before; })) << savedSessionIn(home).dump();
  EXPECT_NEAR(before - after, kMoved * scale, kMoved * scale * 0.15) << "scale " << scale;
}

// The pointer resting on a tile's edge says it resizes the column; once
// Escape has closed the overview, it says so no longer, without moving.
TEST_F(OverviewDisplay, ClosingItTakesBackTheResizingPointer) {
  std::optional<App> app;
  const Opened opened = openAtOnce(app);
  ASSERT_NE(opened.window, 0u) << "no blocks shown";
  const ::Window window = opened.window;
  const Box inPane = opened.inPane, inTile = opened.inTile;

  const int edge = tileEdge(window, inTile, inTile.bottom + 20);
  ASSERT_GT(edge, 0) << "no tile edge under the pointer in the overview";

  x.key(XK_Escape, false);
  watch(window, [&](const Box& now) { return now.near(inPane); });
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) != "col-resize"; }))
      << "the pointer still says it resizes a column of the closed overview";
}

}  // namespace
}  // namespace orvane::testing

