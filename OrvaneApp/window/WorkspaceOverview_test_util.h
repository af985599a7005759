// A workspaces host, a grid and draft rules for the overview's tests: two
// workspaces of terminal panes held as plain data, a one-row grid at a
// tenth of the panes' sizes, and draft edits simple enough to check by eye.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/window/WorkspaceOverview.h"

namespace orvane::overview_test {

using platform::makeRect;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

// One row: columns side by side and panes stacked at a tenth of their
// size, 10 points apart, each workspace with a 20-point name strip at its
// foot. It keeps its last input.
struct TestGrid {
  // Holds a copy of the workspaces from the latest call, so a test can read what the overview
  // asked to have laid out.
  std::vector<OverviewGridWorkspace> lastInput;
  // Tiles come out as one flat list in workspace, column, pane order, with one workspace frame per
  // workspace beside it. Take 800 by 600 panes, a first workspace with a column of one and a
  // column of two, and offsets from the area's corner with margin m. The tiles are 80 by 60, the
  // second column starts at m + 90, its lower pane at m + 70 down, and the next workspace at m +
  // 220.
  OverviewGridFrames operator()(const std::vector<OverviewGridWorkspace>& workspaces, Rect area,
                                const OverviewGridMetrics& metrics) {
    // Stored before the check for an empty area, so the input is on record even when no frames
    // come back.
    lastInput = workspaces;
    OverviewGridFrames out;
    if (area.isEmpty()) return out;
    double x = area.minX() + metrics.margin;
    for (const OverviewGridWorkspace& workspace : workspaces) {
      const double left = x;
      double bottom = area.minY() + metrics.margin;
      for (const auto& column : workspace.columns) {
        double y = area.minY() + metrics.margin;
        double width = 0;
        for (const Size& pane : column) {
          out.frames.push_back(makeRect(x, y, pane.width / 10, pane.height / 10));
          y += pane.height / 10 + 10;
          width = std::max(width, pane.width / 10);
        }
        // y has already moved past the gap below the last pane, so 10 comes off again. The deepest
        // column sets the workspace's foot.
        bottom = std::max(bottom, y - 10);
        x += width + 10;
      }
      // x includes the gap after the last column, so the width takes it off: two 80-point columns
      // give 170.
      out.workspaceFrames.push_back(makeRect(left, area.minY() + metrics.margin, x - 10 - left,
                                             bottom + metrics.nameHeight - area.minY() - metrics.margin));
      x += 40;
    }
    return out;
  }
};

// The result points into the draft, so it holds only until columns are added or removed. height is
// written only when the column is found, which is why moveDivider checks for null before it uses
// the height.
inline OverviewDraftColumn* findColumn(OverviewDraft& draft, const std::string& id, double* height = nullptr) {
  for (auto& w : draft) {
    for (auto& c : w.columns) {
      if (c.id != id) continue;
      if (height != nullptr) *height = w.height;
      return &c;
    }
  }
  return nullptr;
}

// Widths from 80 to 20000 points, shares of at least 0.1; a pane that
// leaves a column of its own and lands in a gap beside it keeps the
// column's identifier, so that move reads as no change.
struct TestDraftRules : OverviewDraftRules {
  // Drops panes that are gone, appends new ones as columns of their own.
  OverviewDraft follow(const OverviewDraft& draft, const OverviewDraft& live) const override {
    // Works on a copy, so the caller's draft stays as it was and keeps its arrangement for the
    // panes that remain.
    OverviewDraft followed = draft;
    for (auto& w : followed) {
      // Panes go before columns, so that a column that loses its last pane here is caught by the
      // next line. The remaining shares are not rescaled.
      for (auto& c : w.columns) std::erase_if(c.panes, [&](const auto& p) { return !overview_draft::location(live, p.first); });
      std::erase_if(w.columns, [](const auto& c) { return c.panes.empty(); });
    }
    for (const auto& w : live) {
      for (const auto& c : w.columns) {
        for (const auto& p : c.panes) {
          // The search covers the whole draft, so a pane that the draft has moved to another
          // workspace stays there and is not added a second time.
          if (overview_draft::location(followed, p.first)) continue;
          for (auto& into : followed) {
            // The new column goes at the end of the workspace with the same identifier. A live
            // pane t5 becomes column "new-t5", 500 points wide, unpinned, with the full share of
            // 1.0.
            if (into.id == w.id) into.columns.push_back({"new-" + p.first, 500, false, {{p.first, 1.0}}});
          }
        }
      }
    }
    return followed;
  }
  // Takes the pane out first, then puts it back at the target, so target positions within a column
  // are looked up after the removal. The result says whether the draft differs from before; a
  // target that isn't found restores the copy and gives false.
  bool move(OverviewDraft& draft, const std::string& pane, const OverviewDraftTarget& target) const override {
    const OverviewDraft before = draft;
    const auto at = overview_draft::location(draft, pane);
    if (!at) return false;
    auto& from = draft[at->workspace];
    // Copied before the erase, because the gap branch still needs the column's identifier, width
    // and pin once the pane has left it.
    OverviewDraftColumn old = from.columns[at->column];
    const auto entry = old.panes[at->index];
    from.columns[at->column].panes.erase(from.columns[at->column].panes.begin() + ptrdiff_t(at->index));
    const bool emptied = from.columns[at->column].panes.empty();
    // With t2 above t3, dropping t2 below t3 finds t3 at index 0 after the removal and inserts at
    // 1, giving t3, t2. A pane stacked on itself is no longer found, so nothing changes. The pane
    // keeps the share it had.
    if (target.kind == OverviewDraftTarget::Kind::stack) {
      const auto there = overview_draft::location(draft, target.pane);
      if (!there) {
        draft = before;
        return false;
      }
      auto& panes = draft[there->workspace].columns[there->column].panes;
      panes.insert(panes.begin() + ptrdiff_t(there->index + (target.below ? 1 : 0)), entry);
    } else {
      const auto w = overview_draft::workspaceIndex(draft, target.workspace);
      if (!w) {
        draft = before;
        return false;
      }
      size_t index = target.index;
      // The target index counts columns as they stood before the move. If the emptied column lies
      // to the left in the same workspace, its removal shifts the gap by one: moving the only pane
      // of column 0 to index 2 inserts at 1, and to index 1 inserts at 0, where it began.
      if (emptied && *w == at->workspace && at->column < index) --index;
      if (emptied) from.columns.erase(from.columns.begin() + ptrdiff_t(at->column));
      OverviewDraftColumn fresh{emptied ? old.id : "n:" + pane, old.width, emptied && old.pinned, {entry}};
      draft[*w].columns.insert(draft[*w].columns.begin() + ptrdiff_t(index), fresh);
    }
    // Columns emptied by stacking are removed only now; dropping one earlier would have shifted
    // the column indices used above.
    for (auto& w : draft) std::erase_if(w.columns, [](const auto& c) { return c.panes.empty(); });
    return draft != before;
  }
  // False means the width did not change: 800 by -1000 stops at 80 and gives true, and the same
  // call again gives false.
  bool resizeColumn(OverviewDraft& draft, const std::string& column, double by) const override {
    OverviewDraftColumn* c = findColumn(draft, column);
    if (c == nullptr) return false;
    const double width = std::clamp(c->width + by, 80.0, 20000.0);
    if (width == c->width) return false;
    c->width = width;
    return true;
  }
  // below is the index of the pane above the divider, and by is in points of the workspace's
  // height. Shares of 0.5 and 0.5 at height 1000 become 0.6 and 0.4 for by = 100, and stop at 0.9
  // and 0.1 for by = 900. The pair's sum stays the same.
  bool moveDivider(OverviewDraft& draft, const std::string& column, size_t below, double by) const override {
    double height = 0;
    OverviewDraftColumn* c = findColumn(draft, column, &height);
    if (c == nullptr || below + 1 >= c->panes.size() || !(height > 0)) return false;
    double& a = c->panes[below].second;
    double& b = c->panes[below + 1].second;
    const double moved = std::clamp(a + by / height, 0.1, a + b - 0.1);
    if (moved == a) return false;
    // b must be changed first, since it needs the old value of a.
    b += a - moved;
    a = moved;
    return true;
  }
  std::optional<std::string> dragColumnEdge(OverviewDraft& draft, const std::string& column, double by,
                                            double drawnWidth) const override {
    OverviewDraftColumn* c = findColumn(draft, column);
    if (c == nullptr || !(drawnWidth > 0)) return std::nullopt;
    // by is in drawn points and is scaled up to the column's own: a column of 800 drawn 80 wide,
    // dragged by 5, grows by 50 to 850.
    c->width = std::clamp(c->width + by * c->width / drawnWidth, 80.0, 20000.0);
    return "Column is " + std::to_string(int(c->width)) + " points wide";
  }
  std::optional<std::string> dragDivider(OverviewDraft& draft, const std::string& column, size_t below, double by,
                                         double drawnHeight) const override {
    OverviewDraftColumn* c = findColumn(draft, column);
    if (c == nullptr || below + 1 >= c->panes.size() || !(drawnHeight > 0)) return std::nullopt;
    double& a = c->panes[below].second;
    double& b = c->panes[below + 1].second;
    // drawnHeight is treated as the span of both panes together. With shares of 0.5 each, 10 of
    // 100 drawn points move 0.1, and the text says 60 percent.
    const double d = by / drawnHeight * (a + b);
    a += d;
    b -= d;
    return "The pane above is " + std::to_string(int(a * 100 + 0.5)) + " percent of its column";
  }
  // Over a tile: above or below it by halves; elsewhere, none.
  std::optional<std::pair<OverviewDraftTarget, Rect>> target(const OverviewDraft& draft, Point point,
                                                             const std::string& dragging,
                                                             const OverviewPlacement& placement) const override {
    for (const auto& [pane, frame] : placement.frames) {
      // The dragged pane's own tile is passed over, so it can't become its own target.
      if (pane == dragging || !frame.contains(point)) continue;
      const auto at = overview_draft::location(draft, pane);
      if (!at) continue;
      // A point exactly on the middle line counts as below: for a tile from y 100 to 160, that is
      // 130.
      const bool below = point.y >= frame.minY() + frame.size.height / 2;
      // The index stays 0 because move reads only the pane and the side for a stack target. The
      // rectangle is a 2-point line along the tile's top or bottom edge.
      return std::pair{OverviewDraftTarget{OverviewDraftTarget::Kind::stack, draft[at->workspace].id, 0, pane, below},
                       makeRect(frame.minX(), below ? frame.maxY() : frame.minY(), frame.size.width, 2)};
    }
    return std::nullopt;
  }
  std::optional<Rect> bar(const OverviewDraft& draft, const OverviewDraftStop& stop, size_t slot,
                          const OverviewPlacement&) const override {
    if (!overview_draft::workspaceIndex(draft, stop.workspace)) return std::nullopt;
    // The position spells out the arguments, so a test can tell which stop and slot were asked
    // for: index 2 and slot 3 give x 200, y 30.
    return makeRect(double(stop.index) * 100, double(slot) * 10, 2, 40);
  }
};

// Answers the overview from plain fields that a test sets, and records what the overview asks for
// in counters and lists that a test reads back.
struct FakeHost : OverviewHost {
  std::vector<OverviewLiveWorkspace> workspaces;
  std::optional<std::string> selected;
  // Not owned, and titles is keyed by address in the same way, so the views must be kept alive
  // elsewhere, as workspaces does.
  const View* focused = nullptr;
  std::map<const View*, std::string> titles;
  std::optional<Point> pointer;
  bool animates = false;
  // Stands still until a test changes it, so timing depends on the test and not on the real clock.
  double now = 100;
  std::vector<std::string> announced;
  int beeps = 0;
  int thumbnails = 0;

  std::vector<OverviewLiveWorkspace> overviewWorkspaces() const override { return workspaces; }
  std::optional<std::string> selectedWorkspaceID() const override { return selected; }
  const View* focusedPane() const override { return focused; }
  std::string paneTitle(const View& pane) const override {
    auto found = titles.find(&pane);
    return found == titles.end() ? "" : found->second;
  }
  WorkspaceSidebarStatus paneStatus(const OverviewPane& pane) const override {
    WorkspaceSidebarStatus status;
    // Only the pane t2 reports anything, which gives tests one tile that differs from the rest.
    if (pane.paneID == "t2") status.done = 1;
    return status;
  }
  PaneIcon paneIcon(const OverviewPane&) const override { return PaneIcon::previewIcon(); }
  void refreshPreviewThumbnail(View&) override { ++thumbnails; }
  // Columns are named "<workspace>:<index>", 800 points wide, with equal
  // shares, in a workspace 1000 points high.
  OverviewDraft arrangeSnapshot() const override {
    OverviewDraft draft;
    for (const auto& w : workspaces) {
      OverviewDraftWorkspace out{w.id, 1000, {}};
      for (size_t c = 0; c < w.columns.size(); ++c) {
        OverviewDraftColumn column{w.id + ":" + std::to_string(c), 800, w.columns[c].pinned, {}};
        // In the fixture, t1 gets a share of 1.0, and t2 and t3 get 0.5 each.
        for (const auto& p : w.columns[c].panes) column.panes.emplace_back(p.paneID, 1.0 / double(w.columns[c].panes.size()));
        out.columns.push_back(std::move(column));
      }
      draft.push_back(std::move(out));
    }
    return draft;
  }
  OverviewDraft followDraft(const OverviewDraft& draft) const override {
    // Reads workspaces afresh, so panes that a test has added or removed since the draft began are
    // taken into account.
    return TestDraftRules().follow(draft, arrangeSnapshot());
  }
  std::optional<Point> pointerInWindow() const override { return pointer; }
  bool animatesArrangement() const override { return animates; }
  double mediaTime() const override { return now; }
  std::map<std::string, OverviewPicture> pictures;
  std::optional<OverviewPicture> picture(const OverviewPane& pane) const override {
    auto found = pictures.find(pane.paneID);
    if (found == pictures.end()) return std::nullopt;
    return found->second;
  }
  bool isPane(const View& view) const override {
    for (const auto& w : workspaces)
      for (const auto& c : w.columns)
        for (const auto& p : c.panes)
          if (p.view.get() == &view) return true;
    return false;
  }
  // What the overview asked: (restoring focus, chosen pane, discarding).
  struct Dismissal {
    bool restoringFocus;
    std::shared_ptr<View> choosing;
    bool discarding;
  };
  std::vector<Dismissal> dismissals;
  void dismissOverview(bool restoringFocus, const std::shared_ptr<View>& choosing, bool discarding) override {
    dismissals.push_back({restoringFocus, choosing, discarding});
  }
  void announce(const std::string& text) override { announced.push_back(text); }
  void beep() override { ++beeps; }
};

inline OverviewPane terminal(const std::string& id, Size size = {800, 600}) {
  return {std::make_shared<View>(makeRect(0, 0, size.width, size.height)), OverviewPaneKind::terminal, id};
}

struct Fixture {
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::shared_ptr<TestGrid> grid = std::make_shared<TestGrid>();
  // Built after host and grid because it uses both, so the order of these members matters. The
  // lambda shares ownership of the grid, so the grid a test inspects is the one the overview
  // calls.
  std::shared_ptr<WorkspaceOverview> overview = WorkspaceOverview::make(
      makeRect(0, 0, 1200, 800), host, [g = grid](auto& w, Rect r, auto& m) { return (*g)(w, r, m); });

  // Two workspaces: "a" with a pinned column t1 and a column of t2 over
  // t3, "b" with t4.
  Fixture() {
    host->workspaces = {
        {"a", "Workspace 1", {{{terminal("t1")}, "shell", true}, {{terminal("t2"), terminal("t3")}, "stack", false}}},
        {"b", "Build", {{{terminal("t4", {0, 300})}, "make", false}}},
    };
    host->selected = "a";
    // Must follow the filling of workspaces, since titles are keyed by the views made there. A
    // pane added later has an empty title until a test sets one.
    for (const auto& w : host->workspaces)
      for (const auto& c : w.columns)
        for (const auto& p : c.panes) host->titles[p.view.get()] = "title " + p.paneID;
    overview->setDraftRules(std::make_shared<TestDraftRules>());
  }
  std::shared_ptr<View> view(const std::string& id) const {
    for (const auto& w : host->workspaces)
      for (const auto& c : w.columns)
        for (const auto& p : c.panes)
          if (p.paneID == id) return p.view;
    return nullptr;
  }
  std::vector<std::string> paneIDs() const {
    std::vector<std::string> ids;
    for (const auto& tile : overview->tiles()) ids.push_back(tile.paneID);
    return ids;
  }
  // A mouse event at a point of the overview's flipped coordinates (it
  // stands at the origin, 800 points high).
  static platform::MouseEvent at(Point local, int clicks = 1) {
    platform::MouseEvent event;
    // Window coordinates run upwards, so y is turned over: a local y of 20 becomes 780.
    event.locationInWindow = {local.x, 800 - local.y};
    event.clickCount = clicks;
    return event;
  }
  Point centre(const std::string& pane) const {
    // The pane must have a tile, as the index is used without a check.
    const Rect r = overview->tiles()[*overview->tileIndex(pane)].frame;
    return {r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
  }
  // Opens arranging and selects the pane's tile.
  void arrange(const std::string& pane) {
    overview->startDraft();
    overview->reload();
    // The index is looked up after the reload, so that it refers to the tiles now in place.
    overview->select(*overview->tileIndex(pane));
  }
};

}  // namespace orvane::overview_test
