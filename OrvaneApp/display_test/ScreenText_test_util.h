// Finding printed text on a terminal window and pointing at it: the first
// line of text from the top, once the screen holds still, the terminal's
// cells, the pointer and keys a user holds over them, and the pointer's
// shape.
#pragma once

#include "OrvaneApp/display_test/StagedApp_test_util.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/extensions/Xfixes.h>

namespace orvane::testing {

// The name the desktop's cursor theme gives the pointer's shape now, read
// through XFIXES; empty where it cannot be read.
inline std::string pointerShape(XServer& x) {
  XFixesCursorImage* image = XFixesGetCursorImage(x.display);
  if (image == nullptr) return {};
  std::string name = image->name != nullptr ? image->name : "";
  XFree(image);
  return name;
}

// The first pixel of text from the top of the terminal's area, in root
// coordinates: on a cleared screen, the first line printed; `scale` is the
// desktop's, which widens the rail.
inline std::optional<std::pair<int, int>> topText(XServer& x, ::Window window, int scale = 1) {
  const XServer::Size size = x.sizeOf(window);
  const std::vector<unsigned long> all = x.pixels(window, 0, 0, size.width, size.height);
  if (all.empty()) return std::nullopt;
  const auto at = [&](int px, int py) { return all[size_t(py) * size.width + px]; };
  const unsigned long background = at(size.width / 2, size.height - 20);
  // Below the pane's title band, which a short window's eighth can reach.
  int top = size.height / 8;
  while (top < size.height - 8 && XServer::distance(at(size.width - 20, top), background) > 200) ++top;
  // Right of the minimal sidebar's rail, whose carets stand level with
  // the terminal's card.
  const int rail = 44 * scale;
  for (int py = top; py < size.height - 8; ++py) {
    for (int px = rail + 4; px < size.width - 8; ++px) {
      if (XServer::distance(at(px, py), background) <= 200) continue;
      int rootX = 0, rootY = 0;
      ::Window child = 0;
      XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), px, py, &rootX, &rootY, &child);
      return std::pair{rootX, rootY};
    }
  }
  return std::nullopt;
}

// Waits for the screen to hold still, then for its first line.
inline std::optional<std::pair<int, int>> settledTopText(XServer& x, ::Window window, int scale = 1) {
  std::optional<std::pair<int, int>> now, before;
  waitFor([&] {
    std::this_thread::sleep_for(300ms);
    before = std::exchange(now, topText(x, window, scale));
    return now && now == before;
  });
  return now;
}

// Whether a row of the window is more than `across` of its width pure
// red: the bar tests print to see where the history is.
inline bool redBarShown(XServer& x, ::Window window, double across = 0.25) {
  const XServer::Size size = x.sizeOf(window);
  const std::vector<unsigned long> pixels = x.pixels(window, 0, 0, size.width, size.height);
  if (pixels.size() != size_t(size.width) * size_t(size.height)) return false;
  for (int y = 0; y < size.height; ++y) {
    int red = 0;
    for (int column = 0; column < size.width; ++column)
      red += XServer::distance(pixels[size_t(y) * size.width + column], 0xff0000) < 60;
    if (red > size.width * across) return true;
  }
  return false;
}

inline void moveTo(XServer& x, int rootX, int rootY) {
  XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
  XSync(x.display, False);
}

// Whether the pointer at (rootX, rootY) shows the arrow of a program that
// takes the mouse: the terminal has read that it does, which may come
// after the program's other signs of life.
inline bool mouseTakenAt(XServer& x, int rootX, int rootY) {
  return waitFor([&] {
    moveTo(x, rootX + 1, rootY);
    moveTo(x, rootX, rootY);
    return pointerShape(x) == "default";
  });
}

inline void holdKey(XServer& x, KeySym sym, bool down) {
  XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, sym), down ? True : False, CurrentTime);
  XSync(x.display, False);
}

// A left click where the pointer is, with Ctrl held.
inline void ctrlClickHere(XServer& x) {
  holdKey(x, XK_Control_L, true);
  XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
  holdKey(x, XK_Control_L, false);
}

// Prints `text` (shell words, expanded by the shell) alone on the cleared
// screen and puts the pointer on its start; false when it never showed.
// It clears as clear(1) does, without it: a remote host may have no
// description of the terminal.
inline bool pointAtPrinted(XServer& x, ::Window window, const std::string& text) {
  x.type("printf '\\e[H\\e[2J\\e[3J\\e[8;1H%s\\n' " + text + "\n");
  const auto line = settledTopText(x, window);
  if (!line) return false;
  moveTo(x, line->first + 2, line->second + 3);
  return true;
}

// The terminal's cells in root coordinates.
struct CellGrid {
  double left = 0, top = 0, width = 0, height = 0;
  // A point inside the cell of 0-based `column` and `row`.
  std::pair<int, int> at(int column, int row) const {
    return {int(left + (column + 0.5) * width), int(top + (row + 0.5) * height)};
  }
};

// The cells from the three blocks measureCells prints, once they are drawn:
// none while the top text is still the typed command, whose letters stand
// a fraction of a cell apart.
inline std::optional<CellGrid> cellsOfBlocks(XServer& x, ::Window window, int scale) {
  const auto first = settledTopText(x, window, scale);
  if (!first) return std::nullopt;
  int wx = 0, wy = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, first->first, first->second, &wx, &wy,
                        &child);
  const XServer::Size size = x.sizeOf(window);
  const std::vector<unsigned long> all = x.pixels(window, 0, 0, size.width, size.height);
  if (all.empty()) return std::nullopt;
  const unsigned long background = all[size_t(size.height - 20) * size.width + size.width / 2];
  const auto inked = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < size.width && py < size.height &&
           XServer::distance(all[size_t(py) * size.width + px], background) > 200;
  };
  // Past the first block to the next one, rightwards and downwards.
  int right = wx;
  while (right < size.width && inked(right, wy + 2)) ++right;
  while (right < size.width && !inked(right, wy + 2)) ++right;
  int down = wy;
  while (down < size.height && inked(wx + 1, down)) ++down;
  while (down < size.height && !inked(wx + 1, down)) ++down;
  if (right >= size.width || down >= size.height) return std::nullopt;
  CellGrid grid{.width = (right - wx) / 10.0, .height = (down - wy) / 10.0};
  const int halfWidth = int(grid.width / 2), halfHeight = int(grid.height / 2);
  const bool blocks = grid.width >= 4 && grid.height >= 8 && inked(wx + halfWidth, wy + halfHeight) &&
                      inked(right + halfWidth, wy + halfHeight) && inked(wx + halfWidth, down + halfHeight) &&
                      !inked(wx + 5 * int(grid.width), wy + halfHeight);
  if (!blocks) return std::nullopt;
  grid.left = first->first;
  grid.top = first->second - 7 * grid.height;
  return grid;
}

// Measures the cells from full blocks printed on the cleared screen, in
// rows 8 and 18 of column 1 and row 8 of column 11 (1-based), then ends
// the program that printed them.
inline std::optional<CellGrid> measureCells(XServer& x, ::Window window, int scale = 1) {
  x.type("clear; printf '\\e[8;1H\\342\\226\\210\\e[8;11H\\342\\226\\210\\e[18;1H\\342\\226\\210'; sleep 600\n");
  std::optional<CellGrid> grid;
  // On a busy machine the typed command may hold still at the top for a
  // while before the shell clears the screen.
  waitFor([&] { return (grid = cellsOfBlocks(x, window, scale)).has_value(); });
  x.chord({XK_Control_L}, XK_c);
  return grid;
}

// The pixels of text in the cells of `columns` (first, end) of 0-based `row`.
inline size_t inkInCells(XServer& x, ::Window window, const CellGrid& grid, int row, std::pair<int, int> columns) {
  int wx = 0, wy = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, int(grid.left), int(grid.top), &wx, &wy,
                        &child);
  const XServer::Size size = x.sizeOf(window);
  const std::vector<unsigned long> corner = x.pixels(window, size.width / 2, size.height - 20, 1, 1);
  if (corner.empty()) return 0;
  size_t ink = 0;
  for (unsigned long p : x.pixels(window, wx + int(columns.first * grid.width), wy + int(row * grid.height),
                                  int((columns.second - columns.first) * grid.width), int(grid.height))) {
    ink += XServer::distance(p, corner[0]) > 200;
  }
  return ink;
}

}  // namespace orvane::testing
