// Pointer shapes a view can ask for over its cursor rectangles. The
// backend maps each to the desktop's cursor of the same meaning.
#pragma once

#include <cstdint>

namespace orvane::platform {

enum class Cursor : uint8_t {
  arrow,
  iBeam,
  iBeamVertical,
  pointingHand,
  contextualMenu,
  help,
  wait,
  progress,
  crosshair,
  cell,
  dragLink,
  dragCopy,
  move,
  operationNotAllowed,
  noDrop,
  openHand,
  closedHand,
  allScroll,
  resizeLeftRight,
  resizeUpDown,
  resizeEastWest,
  resizeNorthSouth,
  resizeUp,
  resizeDown,
  resizeLeft,
  resizeRight,
  resizeNorthEast,
  resizeNorthWest,
  resizeSouthEast,
  resizeSouthWest,
  resizeNorthEastSouthWest,
  resizeNorthWestSouthEast,
  zoomIn,
  zoomOut,
};

// The desktop's name of the shape (the CSS cursor names GdkCursor takes).
const char* cursorName(Cursor cursor);

// One cursor over a rectangle of a view's bounds.
struct CursorRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Cursor cursor = Cursor::arrow;
};

}  // namespace orvane::platform
