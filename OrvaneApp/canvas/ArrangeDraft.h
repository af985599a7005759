// A proposed arrangement of every pane of one window, as the workspace
// overview edits it: workspaces in order, each with its columns left to
// right, each column with its panes top to bottom and their shares of the
// column's height. It holds identifiers and numbers, never views, so a
// copy can be tried and thrown away. The overview hands it back, and the
// workspace container applies the plan it derives against the live
// layout.
//
// Invariants kept by construction and every edit: no column is empty and
// its shares (one per pane, none negative) sum to 1; pinned columns form a
// leading run in each workspace; a pane occurs once in the whole draft. A
// workspace may have no columns.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "OrvaneApp/canvas/PaneStack.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

struct ArrangeDraft {
  struct Column {
    CanvasUUID id;  // the draft's own, never a canvas column's
    double width = 0;
    std::vector<CanvasUUID> panes;
    std::vector<double> shares;
    bool pinned = false;

    Column() = default;
    // Without shares every pane gets an equal one.
    Column(CanvasUUID id, double width, std::vector<CanvasUUID> panes, std::optional<std::vector<double>> shares,
           bool pinned);
    friend bool operator==(const Column&, const Column&) = default;
  };

  struct Workspace {
    CanvasUUID id;
    double height = 0;  // the column height the shares are fractions of
    std::vector<Column> columns;

    size_t paneCount() const;
    // The leading run of pinned columns.
    size_t pinnedCount() const;
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  // Where a moved pane goes.
  struct NewColumn {
    CanvasUUID workspace;
    size_t index;  // the column count means after the last column
    friend bool operator==(const NewColumn&, const NewColumn&) = default;
  };
  struct Stack {
    CanvasUUID pane;
    bool below;
    friend bool operator==(const Stack&, const Stack&) = default;
  };
  using Target = std::variant<NewColumn, Stack>;

  // A keyboard position: the gap before a column, or a column.
  struct GapStop {
    CanvasUUID workspace;
    size_t index;
    friend bool operator==(const GapStop&, const GapStop&) = default;
  };
  struct ColumnStop {
    CanvasUUID workspace;
    size_t index;
    friend bool operator==(const ColumnStop&, const ColumnStop&) = default;
  };
  using Stop = std::variant<GapStop, ColumnStop>;

  struct Location {
    size_t workspace;
    size_t column;
    size_t index;
    friend bool operator==(const Location&, const Location&) = default;
  };
  struct ColumnLocation {
    size_t workspace;
    size_t column;
    friend bool operator==(const ColumnLocation&, const ColumnLocation&) = default;
  };
  struct StopStart {
    size_t stop;
    size_t slot;
    friend bool operator==(const StopStart&, const StopStart&) = default;
  };

  struct Plan {
    struct Move {
      CanvasUUID pane;
      CanvasUUID from;  // its live workspace
      CanvasUUID to;    // its workspace in the draft
      friend bool operator==(const Move&, const Move&) = default;
    };
    std::vector<Move> moves;  // in the order they are to be done
    // The columns each changed workspace that keeps panes ends up with.
    std::map<CanvasUUID, std::vector<Column>> columns;
    // In draft order; one without an entry in `columns` ends up empty.
    std::vector<CanvasUUID> changed;

    bool isEmpty() const { return moves.empty() && columns.empty() && changed.empty(); }
    friend bool operator==(const Plan&, const Plan&) = default;
  };

  // The tiles' frames, in the overview's flipped coordinates.
  struct Placement {
    std::unordered_map<CanvasUUID, platform::Rect, CanvasUUIDHash> frames;
    // How far beside and above or below a workspace's tiles a point still
    // lies over it.
    platform::Size outset{10, 8};
  };

  struct DropTarget {
    Target target;
    platform::Rect bar;
  };

  static constexpr double kMinimumWidth = 80;
  static constexpr double kMaximumWidth = 20000;
  static constexpr double kMinimumPaneHeight = 80;
  static constexpr size_t kMaximumColumnPanes = 32;

  std::vector<Workspace> workspaces;

  ArrangeDraft() = default;
  // Drops empty columns and re-establishes each workspace's pinned run.
  explicit ArrangeDraft(std::vector<Workspace> workspaces);

  static std::vector<double> normalized(const std::vector<double>& shares, size_t count);

  std::vector<CanvasUUID> paneIDs() const;
  std::optional<Location> location(const CanvasUUID& pane) const;
  std::optional<size_t> workspaceIndex(const CanvasUUID& workspace) const;
  std::optional<ColumnLocation> columnIndex(const CanvasUUID& column) const;

  // Each edit answers whether the draft changed; a refused one changes
  // nothing.
  bool move(const CanvasUUID& pane, const Target& target);
  bool resizeColumn(const CanvasUUID& column, double delta);
  bool moveDivider(const CanvasUUID& column, size_t below, double delta);
  // Drags measured on the drawn tiles; the text describes the result for
  // accessibility.
  std::optional<std::string> dragColumnEdge(const CanvasUUID& column, double delta, double drawnWidth);
  std::optional<std::string> dragDivider(const CanvasUUID& column, size_t below, double delta, double drawnHeight);

  std::vector<Stop> stops() const;
  std::optional<StopStart> start(const CanvasUUID& pane) const;
  size_t slotCount(const Stop& stop) const;
  std::optional<Target> target(const Stop& stop, long slot) const;

  // Brings the draft up to date with a fresh snapshot of the live layout,
  // keeping the user's edits.
  void follow(const ArrangeDraft& live);
  // What must change in the live layout to match this draft.
  Plan plan(const ArrangeDraft& live) const;
  static bool same(const std::vector<Column>& a, const std::vector<Column>& b);
  static bool same(const Column& a, const Column& b);

  // The drop target under a point while a tile is dragged, with its
  // insertion bar; none where the move would be refused.
  std::optional<DropTarget> target(platform::Point point, const CanvasUUID& dragging, const Placement& placement) const;
  // The insertion bar of a keyboard stop and slot.
  std::optional<platform::Rect> bar(const Stop& stop, long slot, const Placement& placement) const;

  friend bool operator==(const ArrangeDraft&, const ArrangeDraft&) = default;

 private:
  const Workspace* workspace(const CanvasUUID& id) const;
  using PaneSet = std::unordered_set<CanvasUUID, CanvasUUIDHash>;
  void insertNew(const CanvasUUID& pane, const Workspace& live, size_t column, size_t index, const PaneSet& known);
  void insertStacked(const CanvasUUID& pane, const Target& target, double share);
};

}  // namespace orvane
