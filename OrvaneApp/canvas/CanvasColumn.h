// One column of a canvas: its identity, width, split tree of panes and
// whether it is pinned to the leading edge.
#pragma once

#include "OrvaneApp/canvas/CanvasLeaf.h"

namespace orvane {

struct CanvasColumn {
  CanvasUUID id;  // made by the initializer, never changed
  double width;
  CanvasStack root;
  bool pinned;

  static constexpr double kMinimumWidth = 80;
  static constexpr double kMaximumWidth = 20000;

  // Stores the width as given (unclamped).
  CanvasColumn(double width, CanvasStack root, bool pinned)
      : id(CanvasUUID::random()), width(width), root(std::move(root)), pinned(pinned) {}

  // Upper bound first, so a NaN width becomes the maximum.
  static double clampWidth(double width) {
    const double upper = width < kMaximumWidth ? width : kMaximumWidth;
    return upper > kMinimumWidth ? upper : kMinimumWidth;
  }
};

}  // namespace orvane
