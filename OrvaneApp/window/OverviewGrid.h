// The layout of the workspace overview: every workspace of a window as
// columns of pane sizes, broken into rows in their given order, each drawn
// at one uniform scale no larger than `maximumScale`. Among the row breaks
// it tries it picks the one whose smallest workspace is drawn largest,
// then the one that shows the most. A pure value; y grows downward.
#pragma once

#include <optional>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane {

struct OverviewGrid {
  struct Workspace {
    // Natural pane sizes, one list per column (left to right), each top to
    // bottom.
    std::vector<std::vector<platform::Size>> columns;

    Workspace() = default;
    // Keeps only the non-empty columns.
    explicit Workspace(std::vector<std::vector<platform::Size>> columns);
    double width() const;
    double height() const;
    size_t terminalCount() const;
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  struct Metrics {
    double margin = 24;
    double gap = 24;
    double innerGap = 6;
    double nameHeight = 20;
    double labelHeight = 18;
    double maximumScale = 0.6;
    friend bool operator==(const Metrics&, const Metrics&) = default;
  };

  // Exhaustive search up to this many workspaces, balanced cuts beyond.
  static constexpr int kExhaustiveLimit = 12;

  std::vector<platform::Rect> frames;           // every pane, in input order
  std::vector<platform::Rect> workspaceFrames;  // with the label and name bands
  std::vector<std::vector<int>> rows;

  OverviewGrid() = default;
  OverviewGrid(const std::vector<Workspace>& workspaces, platform::Rect bounds);
  OverviewGrid(const std::vector<Workspace>& workspaces, platform::Rect bounds, const Metrics& metrics);

  // The pane to move to from `index` in the direction (dx, dy).
  std::optional<size_t> neighbor(size_t index, int dx, int dy) const;

  // Calls `body` with the row ends (exclusive, ascending, the last being
  // the count) of each candidate the layout tries, in its order.
  template <typename Body>
  static void forEachPartition(int count, std::vector<int>& buffer, Body&& body) {
    if (count <= 0) return;
    if (count <= kExhaustiveLimit) {
      const unsigned masks = 1u << (count - 1);
      for (unsigned mask = 0; mask < masks; ++mask) {
        buffer.clear();
        for (int j = 0; j < count - 1; ++j) {
          if (mask & (1u << j)) buffer.push_back(j + 1);
        }
        buffer.push_back(count);
        body(static_cast<const std::vector<int>&>(buffer));
      }
      return;
    }
    for (int r = 1; r <= count; ++r) {
      buffer.clear();
      for (int j = 1; j <= r; ++j) buffer.push_back(count * j / r);
      body(static_cast<const std::vector<int>&>(buffer));
    }
  }
  static std::vector<std::vector<std::vector<int>>> partitions(int count);

  friend bool operator==(const OverviewGrid&, const OverviewGrid&) = default;
};

}  // namespace orvane
