// A window that floats over another as part of it (a side panel beside a
// rail): on a display it is a popup of the parent's surface, placed at a
// frame of the parent's content, never a window of its own on the desktop.
// A child that passes clicks through lets the pointer reach what is below.
#pragma once

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class Window;

struct ChildWindowPlacement {
  Window* parent = nullptr;
  Rect frame;  // in the parent's content coordinates
  bool passesClicks = false;
};

// Shows `child` over `parent` at `frame`, or moves it there when shown.
void childWindowOrderFront(Window& child, Window& parent, Rect frame, bool passesClicks);
// Where the child was last shown; none for a window that is no child.
const ChildWindowPlacement* childWindowPlacement(const Window& child);
// The child is gone: its placement is forgotten.
void childWindowForget(const Window& child);
// The parent is gone: its children keep their frames but name no parent.
void childWindowsLoseParent(const Window& parent);

}  // namespace orvane::platform
