// The window's workspaces view as the terminal list reaches it: its
// workspaces and selection, collapsing workspaces in the sidebar (which
// feeds the jobs sidebar again), moving panes, and the canvas facts the
// list's drop targets need. A workspace's menu is the view's workspace
// menu; the blank space's is the selected canvas's sidebar edge menu.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

class TerminalWorkspacesSidebarHost : public TerminalSidebarHost {
 public:
  // The most panes (terminals and previews) one canvas holds.
  static constexpr size_t maximumPanes = 256;

  explicit TerminalWorkspacesSidebarHost(std::weak_ptr<TerminalWorkspacesView> view)
      : view_(std::move(view)) {}

  std::function<PaneMenu::Chords()> chordsProvider;
  // The user's shortcuts the workspace menu shows.
  ContextMenu::Shortcuts shortcuts;
  // The jobs sidebar's rail and animation refresh.
  std::function<void()> onJobsSidebarRefresh;

  std::vector<std::shared_ptr<TerminalWorkspace>> sidebarWorkspaces() const override;
  size_t sidebarSelectedIndex() const override;
  void setCollapsed(bool collapsed, TerminalWorkspace& workspace) override;
  void setAllCollapsed(bool collapsed) override;
  void selectWorkspace(size_t index, bool animated) override;
  ContextMenu::Items workspaceMenu(TerminalWorkspace& workspace) override;
  std::optional<ContextMenu::Items> sidebarEdgeMenu() override;
  PaneMenu::Chords shortcutChords() const override {
    return chordsProvider ? chordsProvider() : PaneMenu::Chords{};
  }
  bool movePane(const std::shared_ptr<platform::View>& pane, const std::shared_ptr<TerminalWorkspace>& to,
                platform::View* before) override;
  bool isCanvasFull(const WorkspaceCanvas& canvas) const override;
  std::shared_ptr<platform::View> sidebarInsertionAnchor(WorkspaceCanvas& canvas,
                                                         const platform::View& moving,
                                                         platform::View& relativeTo, bool after) override;
  std::shared_ptr<WorkspaceCanvas> canvasOf(const platform::View& pane) const override;
  const platform::View* jobsSidebar() const override;
  void refreshJobsSidebar() override;

 private:
  // Tells the window and feeds the jobs sidebar again.
  void changed(TerminalWorkspacesView& view);

  std::weak_ptr<TerminalWorkspacesView> view_;
};

}  // namespace orvane
