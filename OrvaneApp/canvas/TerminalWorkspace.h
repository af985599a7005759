// One workspace of a window: a canvas of columns of panes with an optional
// title, shared by reference between the window's workspaces view, the
// sidebar and the session. The canvas is reached through
// `WorkspaceCanvas`, the part of the canvas view that workspaces use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/CanvasHostCalls.h"
#include "OrvaneApp/canvas/OverviewColumns.h"
#include "platform/appkit/View.h"

namespace orvane {

// A column's split tree as the canvas takes it: a pane leaf, or a split
// whose first child (above) takes `ratio` of the height.
struct WorkspaceArrangedPane {
  std::shared_ptr<platform::View> leaf;
  double ratio = 0.5;
  std::shared_ptr<const WorkspaceArrangedPane> first;
  std::shared_ptr<const WorkspaceArrangedPane> second;
  bool isLeaf() const { return leaf != nullptr; }

  static std::shared_ptr<const WorkspaceArrangedPane> pane(std::shared_ptr<platform::View> view) {
    return std::make_shared<const WorkspaceArrangedPane>(WorkspaceArrangedPane{std::move(view), 0.5, nullptr, nullptr});
  }
  static std::shared_ptr<const WorkspaceArrangedPane> split(double ratio,
                                                            std::shared_ptr<const WorkspaceArrangedPane> first,
                                                            std::shared_ptr<const WorkspaceArrangedPane> second) {
    return std::make_shared<const WorkspaceArrangedPane>(
        WorkspaceArrangedPane{nullptr, ratio, std::move(first), std::move(second)});
  }
};

struct WorkspaceArrangedColumn {
  double width = 0;
  std::shared_ptr<const WorkspaceArrangedPane> pane;
  bool pinned = false;
};

// What the workspaces and their window ask of a canvas.
class WorkspaceCanvas : public platform::View {
 public:
  using View::View;
  // Terminal and preview panes, in canvas order.
  virtual std::vector<std::shared_ptr<platform::View>> panes() const = 0;
  virtual std::vector<std::shared_ptr<platform::View>> terminals() const = 0;
  virtual std::vector<std::shared_ptr<platform::View>> previews() const = 0;
  virtual std::shared_ptr<platform::View> focusedPane() const = 0;
  virtual void setFocusedPane(const std::shared_ptr<platform::View>& pane) = 0;
  // The responder that takes the keyboard for a pane.
  virtual platform::Responder* focusView(platform::View& pane) const { return &pane; }
  virtual void refreshNavigationPlacement(bool updatingControls) = 0;
  virtual void updateControls() = 0;
  virtual platform::Rect viewport() const = 0;
  virtual void pan(platform::Point origin, bool animated) = 0;
  virtual bool movePane(platform::View& pane, WorkspaceCanvas& other, platform::View* before) = 0;
  // Selects the workspace, makes the pane first responder and reveals it.
  virtual void selectPane(platform::View& pane) = 0;
  // The calls of the workspaces view that now shows the canvas.
  virtual void rehost(CanvasHostCalls host) = 0;
  virtual void shutdownTerminals() = 0;
  virtual void closePreviews() = 0;
  virtual void updateTerminalFocus() = 0;
  virtual void updatePreviewVisibility() = 0;
  // While the overview shows: terminals hidden, then faded back in.
  virtual void setHidesTerminals(bool) = 0;
  virtual void setFadesTerminals(bool) = 0;
  virtual platform::Rect overviewRegion() const = 0;
  virtual bool animates() const = 0;
  // The jobs sidebar's edge, dragged through the handle beside it.
  virtual void beginSidebarResize() = 0;
  virtual void resizeSidebar(double /*by*/) = 0;
  virtual void endSidebarResize() = 0;
  virtual void fitSidebar() = 0;
  // A pull of the sidebar's edge towards the other style is in force.
  virtual bool hasSidebarPull() const = 0;
  virtual double columnHeight() const { return bounds().size.height; }
  virtual std::vector<OverviewDraftColumn> draftColumns() const = 0;
  // The overview's view of the canvas: its columns with their panes.
  virtual std::vector<OverviewLiveColumn> overviewColumns() const = 0;
  // The current split tree of a column; none out of range.
  virtual std::shared_ptr<const WorkspaceArrangedPane> arrangedPane(size_t column) const = 0;
  // Rebuilds the columns from trees that must name exactly the canvas's
  // panes; false leaves the canvas as it was.
  virtual bool rearrange(const std::vector<WorkspaceArrangedColumn>& columns) = 0;
  bool hasPane(const platform::View& pane) const;
  // The pane that a pane dragged onto `target` (the upper half, or the
  // lower with `after`) goes before, none for the end: within its own
  // column it goes beside the target; from elsewhere it becomes a column,
  // since a move from another column can only insert whole columns.
  std::shared_ptr<platform::View> sidebarInsertionAnchor(const platform::View& dragged,
                                                         const platform::View& target, bool after) const;
};

// A new random identifier in the UUID text form.
std::string newWorkspaceID();

class TerminalWorkspace {
 public:
  TerminalWorkspace(std::shared_ptr<WorkspaceCanvas> canvas, std::optional<std::string> title)
      : title(std::move(title)), canvas_(std::move(canvas)) {}

  const std::shared_ptr<WorkspaceCanvas>& canvas() const { return canvas_; }
  // The title, else "Workspace " and the position from 1, so an unnamed
  // workspace's name follows its place in the list.
  std::string displayName(size_t index) const;

  // A workspace that replaces another takes over its id.
  std::string id = newWorkspaceID();
  std::optional<std::string> title;
  bool sidebarCollapsed = true;

 private:
  std::shared_ptr<WorkspaceCanvas> canvas_;
};

}  // namespace orvane
