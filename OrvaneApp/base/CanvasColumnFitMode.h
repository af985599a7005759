// The width a column is fitted to: a number of terminal character
// columns, the viewport, the default width, or the text it shows.
#pragma once

#include <variant>

namespace orvane {

struct CanvasColumnFitMode {
  enum class Kind { columns, viewport, defaultWidth, visibleText };
  Kind kind = Kind::viewport;
  int columns = 0;  // for `columns` only

  static CanvasColumnFitMode characterColumns(int count) { return {Kind::columns, count}; }
  // A double click on a column edge: Option gives the default width, Shift
  // the visible text, anything else the viewport.
  static CanvasColumnFitMode doubleClick(bool option, bool shift) {
    if (option) return {Kind::defaultWidth, 0};
    return {shift ? Kind::visibleText : Kind::viewport, 0};
  }
  friend bool operator==(const CanvasColumnFitMode& a, const CanvasColumnFitMode& b) {
    return a.kind == b.kind && (a.kind != Kind::columns || a.columns == b.columns);
  }
};

}  // namespace orvane
