// A canvas for the workspaces and window tests: columns of plain views
// standing for terminals and previews, laid side by side at fixed sizes,
// that moves, removes and rebuilds panes as the real canvas would and
// counts what it is asked to do.
#pragma once

#include <algorithm>
#include <functional>
#include <set>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane::workspaces_test {

using platform::makeRect;
using platform::Rect;
using platform::View;

// A sidebar that shows nothing, for tests that only count what it is fed.
class PlainSidebar : public WorkspacesSidebar {
 public:
  void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>&, size_t) override {}
  void updatePanes(const std::vector<std::shared_ptr<View>>&, TerminalWorkspacesView*) override {}
  void setMinimal(bool) override {}
  void setLimits(std::optional<double>, std::optional<double>) override {}
  TerminalSidebarView* terminalList() const override { return nullptr; }
  void showPull(std::optional<bool>, double, double, bool) override {}
};

// The pane's identity is its view's address, which `take` and `rearrange` look it up by; `id` only
// names it in the overview's columns.
struct TestPane {
  std::shared_ptr<View> view;
  OverviewPaneKind kind = OverviewPaneKind::terminal;
  std::string id;
};

// `columns` is the truth, and the subviews with their frames are derived from it by `place()`.
// Code that changes `columns` must call `place()` afterwards, or the views keep their old
// positions and empty columns stay in the list.
class TestCanvas : public WorkspaceCanvas {
 public:
  static std::shared_ptr<TestCanvas> with(std::vector<std::vector<TestPane>> columns) {
    auto canvas = std::make_shared<TestCanvas>();
    canvas->columns = std::move(columns);
    canvas->place();
    return canvas;
  }
  static TestPane pane(const std::string& id, OverviewPaneKind kind = OverviewPaneKind::terminal) {
    return {std::make_shared<View>(), kind, id};
  }

  // With y growing downward, the first pane of a column is its top one.
  bool isFlipped() const override { return true; }
  std::vector<std::shared_ptr<View>> panes() const override { return collect([](const TestPane&) { return true; }); }
  std::vector<std::shared_ptr<View>> terminals() const override {
    return collect([](const TestPane& p) { return p.kind == OverviewPaneKind::terminal; });
  }
  std::vector<std::shared_ptr<View>> previews() const override {
    return collect([](const TestPane& p) { return p.kind == OverviewPaneKind::preview; });
  }
  // Focus is checked when read, not cleared when a pane leaves: a stored view that is gone or no
  // longer a pane here reads as none.
  std::shared_ptr<View> focusedPane() const override {
    auto pane = focused.lock();
    return pane && hasPane(*pane) ? pane : nullptr;
  }
  void setFocusedPane(const std::shared_ptr<View>& pane) override { focused = pane; }
  void refreshNavigationPlacement(bool) override { ++navigationRefreshes; }
  void updateControls() override {
    ++controlUpdates;
    if (host.controlsDidRefresh) host.controlsDidRefresh();
  }
  Rect viewport() const override { return bounds(); }
  void pan(platform::Point, bool) override { ++pans; }
  bool movePane(View& moved, WorkspaceCanvas& other, View* before) override {
    auto* into = dynamic_cast<TestCanvas*>(&other);
    // Both refusals come before `take`, which already removes the pane, so a refused move leaves
    // the two canvases as they were.
    if (into == nullptr || (before != nullptr && !into->hasPane(*before))) return false;
    std::optional<TestPane> taken = take(moved);
    if (!taken) return false;
    // The pane gets a new column at the right end; `before` is only checked, not used as a
    // position.
    into->columns.push_back({*taken});
    // The source is laid out first, so it lets go of the moved view before the other canvas adds
    // it. If a column of two lost a pane, the other grows from 300 to 600 points.
    place();
    into->place();
    return true;
  }
  void selectPane(View& pane) override {
    if (host.select) host.select();
    if (window() != nullptr) window()->makeFirstResponder(&pane);
    ++selections;
  }
  void rehost(CanvasHostCalls calls) override { host = std::move(calls); }
  void shutdownTerminals() override { ++shutdowns; }
  void closePreviews() override { ++previewCloses; }
  void updateTerminalFocus() override {}
  void setHidesTerminals(bool on) override { hidesTerminals = on; }
  void setFadesTerminals(bool on) override { fadesTerminals = on; }
  bool animates() const override { return animating; }
  void updatePreviewVisibility() override {}
  Rect overviewRegion() const override { return bounds(); }
  void beginSidebarResize() override {}
  void resizeSidebar(double) override {}
  void endSidebarResize() override {}
  void fitSidebar() override {}
  bool hasSidebarPull() const override { return false; }
  std::vector<OverviewDraftColumn> draftColumns() const override {
    std::vector<OverviewDraftColumn> out;
    for (size_t c = 0; c < columns.size(); ++c) {
      OverviewDraftColumn column{columnID(c), 800, false, {}};
      // Equal shares: four panes get 0.25 each. An empty column never reaches the division.
      for (const TestPane& p : columns[c]) column.panes.emplace_back(p.id, 1.0 / double(columns[c].size()));
      out.push_back(std::move(column));
    }
    return out;
  }
  std::vector<OverviewLiveColumn> overviewColumns() const override {
    std::vector<OverviewLiveColumn> out;
    for (const auto& column : columns) {
      OverviewLiveColumn live{{}, "column", false};
      for (const TestPane& p : column) live.panes.push_back({p.view, p.kind, p.id});
      out.push_back(std::move(live));
    }
    return out;
  }
  // Trees are stacks of leaves here; a kept tree counts in `reusedTrees`.
  std::shared_ptr<const WorkspaceArrangedPane> arrangedPane(size_t column) const override {
    if (column >= columns.size()) return nullptr;
    auto tree = std::make_shared<WorkspaceArrangedPane>();
    // One leaf with the first view stands for the whole column. `front()` needs a column that is
    // not empty, which `place()` sees to.
    tree->leaf = columns[column].front().view;
    // The node's address is its mark: `rearrange` knows a kept tree by it, not by its content.
    handedOut.insert(tree.get());
    return tree;
  }
  // The new columns are built aside and put in place only once they pass, so a refusal leaves
  // panes and frames untouched. `reusedTrees` and `ratios` may have grown even then, and neither
  // is reset between calls.
  bool rearrange(const std::vector<WorkspaceArrangedColumn>& wanted) override {
    std::map<const View*, TestPane> byView;
    for (const auto& column : columns)
      for (const TestPane& p : column) byView.emplace(p.view.get(), p);
    std::vector<std::vector<TestPane>> rebuilt;
    size_t count = 0;
    // A std::function, because the lambda calls itself; inside this method the name hides the
    // member `collect`.
    std::function<bool(const WorkspaceArrangedPane&, std::vector<TestPane>&)> collect =
        [&](const WorkspaceArrangedPane& node, std::vector<TestPane>& into) {
          // Asked before `isLeaf()`, since a handed out tree holds just its column's first view:
          // taken as a plain leaf, a column of three would shrink to one pane.
          if (handedOut.contains(&node)) {
            ++reusedTrees;
            // A kept tree stands for the whole column it came from.
            for (const auto& column : columns) {
              if (column.front().view == node.leaf) into.insert(into.end(), column.begin(), column.end());
            }
            return true;
          }
          if (node.isLeaf()) {
            auto found = byView.find(node.leaf.get());
            if (found == byView.end()) return false;
            into.push_back(found->second);
            ratios.push_back(1);
            return true;
          }
          // Recorded ahead of its children, so a split of 0.3 over two plain leaves adds 0.3, 1,
          // 1. Kept trees add nothing.
          ratios.push_back(node.ratio);
          return collect(*node.first, into) && collect(*node.second, into);
        };
    for (const auto& column : wanted) {
      rebuilt.emplace_back();
      if (!collect(*column.pane, rebuilt.back())) return false;
      count += rebuilt.back().size();
    }
    // A total other than the current number of panes is refused: with three panes here, an
    // arrangement yielding two changes nothing.
    if (count != byView.size()) return false;
    columns = std::move(rebuilt);
    place();
    return true;
  }
  mutable std::set<const WorkspaceArrangedPane*> handedOut;
  int reusedTrees = 0;
  std::vector<double> ratios;

  // The name follows the top pane, so it changes when another pane takes that place.
  std::string columnID(size_t c) const {
    return columns[c].empty() ? "empty" : "col-" + columns[c].front().id;
  }
  // Columns 400 points wide side by side; a column's panes share its
  // 600 points of height.
  void place() {
    // Walks a copy of the list, as removing a child changes the list itself.
    for (const auto& child : std::vector<std::shared_ptr<View>>(subviews())) child->removeFromSuperview();
    // Must precede the loop below: it keeps the division from meeting a size of zero, and lets
    // other methods call `front()`.
    std::erase_if(columns, [](const auto& column) { return column.empty(); });
    for (size_t c = 0; c < columns.size(); ++c) {
      const double height = 600.0 / double(columns[c].size());
      for (size_t j = 0; j < columns[c].size(); ++j) {
        // In the second column of two panes, the lower one gets x 400, y 300, width 400 and height
        // 300.
        columns[c][j].view->setFrame(makeRect(double(c) * 400, double(j) * height, 400, height));
        addSubview(columns[c][j].view);
      }
    }
  }

  std::vector<std::vector<TestPane>> columns;
  // Weak, so that focus does not keep a removed pane alive.
  std::weak_ptr<View> focused;
  CanvasHostCalls host;
  bool hidesTerminals = false;
  bool fadesTerminals = false;
  bool animating = false;
  int navigationRefreshes = 0;
  int controlUpdates = 0;
  int pans = 0;
  int selections = 0;
  int shutdowns = 0;
  int previewCloses = 0;

 private:
  // Views come column by column, top to bottom, so tests can compare the lists in order.
  template <typename Keep>
  std::vector<std::shared_ptr<View>> collect(Keep keep) const {
    std::vector<std::shared_ptr<View>> out;
    for (const auto& column : columns)
      for (const TestPane& p : column)
        if (keep(p)) out.push_back(p.view);
    return out;
  }
  // May leave an empty column behind until the next `place()`.
  std::optional<TestPane> take(const View& view) {
    for (auto& column : columns) {
      auto found = std::find_if(column.begin(), column.end(), [&](const TestPane& p) { return p.view.get() == &view; });
      if (found == column.end()) continue;
      TestPane taken = *found;
      column.erase(found);
      return taken;
    }
    return std::nullopt;
  }
};

}  // namespace orvane::workspaces_test
