// The table viewer's rectangle of cells: where it started and the cell
// that moves with the keys and the pointer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvane {

struct TableCell {
  int64_t row = 0;
  int64_t column = 0;
  friend bool operator==(const TableCell&, const TableCell&) = default;
};

// A closed range of rows or columns.
struct TableSpan {
  int64_t lower = 0;
  int64_t upper = 0;
  bool contains(int64_t value) const { return value >= lower && value <= upper; }
  friend bool operator==(const TableSpan&, const TableSpan&) = default;
};

struct TableSelection {
  TableCell anchor;
  TableCell extent;

  TableSpan rows() const { return {std::min(anchor.row, extent.row), std::max(anchor.row, extent.row)}; }
  TableSpan columns() const {
    return {std::min(anchor.column, extent.column), std::max(anchor.column, extent.column)};
  }
  bool contains(int64_t row, int64_t column) const {
    return rows().contains(row) && columns().contains(column);
  }

  // Moves the extent within a grid of the given size; without `extend`
  // the anchor follows, so a single cell stays selected.
  void move(int64_t rowDelta, int64_t columnDelta, int64_t rowCount, int64_t columnCount, bool extend) {
    if (rowCount < 1 || columnCount < 1) return;
    extent.row = std::clamp(extent.row + rowDelta, int64_t{0}, rowCount - 1);
    extent.column = std::clamp(extent.column + columnDelta, int64_t{0}, columnCount - 1);
    if (!extend) anchor = extent;
  }

  friend bool operator==(const TableSelection&, const TableSelection&) = default;
};

}  // namespace orvane
