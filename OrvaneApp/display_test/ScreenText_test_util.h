// Finding printed text on a terminal window and pointing at it: the first
// line of text from the top, once the screen holds still, the pointer and
// keys a user holds over it, and the pointer's shape.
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
// coordinates: on a cleared screen, the first line printed.
inline std::optional<std::pair<int, int>> topText(XServer& x, ::Window window) {
  const XServer::Size size = x.sizeOf(window);
  const std::vector<unsigned long> all = x.pixels(window, 0, 0, size.width, size.height);
  if (all.empty()) return std::nullopt;
  const auto at = [&](int px, int py) { return all[size_t(py) * size.width + px]; };
  const unsigned long background = at(size.width / 2, size.height - 20);
  for (int py = size.height / 8; py < size.height - 8; ++py) {
    for (int px = 8; px < size.width - 8; ++px) {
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
inline std::optional<std::pair<int, int>> settledTopText(XServer& x, ::Window window) {
  std::optional<std::pair<int, int>> now, before;
  waitFor([&] {
    std::this_thread::sleep_for(300ms);
    before = std::exchange(now, topText(x, window));
    return now && now == before;
  });
  return now;
}

inline void moveTo(XServer& x, int rootX, int rootY) {
  XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
  XSync(x.display, False);
}

inline void holdKey(XServer& x, KeySym sym, bool down) {
  XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, sym), down ? True : False, CurrentTime);
  XSync(x.display, False);
}

// Prints `text` (shell words, expanded by the shell) alone on the cleared
// screen and puts the pointer on its start; false when it never showed.
inline bool pointAtPrinted(XServer& x, ::Window window, const std::string& text) {
  x.type("clear; printf '\\e[8;1H%s\\n' " + text + "\n");
  const auto line = settledTopText(x, window);
  if (!line) return false;
  moveTo(x, line->first + 2, line->second + 3);
  return true;
}

}  // namespace orvane::testing
