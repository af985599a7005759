// The jobs sidebar of a terminal window as the window shows it: the
// terminal list with a header row per workspace, the activity card of
// every window's jobs under it and the power indicator between them in the
// full style; the rail of workspace carets with the indicator at its foot
// in the minimal one. The shown canvas places it;
// the window's workspaces view feeds it. A press on a workspace header
// drags the workspace; a right click opens the workspace's menu over a
// header or a caret, and the sidebar's edge menu over blank space.
//
// It is the terminal list's host: the list reaches the window's workspaces
// view (its workspaces and selection, collapsing, moving panes, the canvas
// facts its drop targets need) through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "OrvaneApp/activity/JobsSidebarView.h"
#include "OrvaneApp/activity/PowerIndicatorView.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

namespace platform {
class Menu;
}

class WindowSidebarView : public WorkspacesSidebar {
 public:
  static std::shared_ptr<WindowSidebarView> make();
  // The workspaces as the terminal list reads them.
  static std::vector<SidebarWorkspace> records(
      const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces);
  ~WindowSidebarView() override;
  bool isFlipped() const override { return true; }

  // Joins the sidebar to the window's workspaces view, once it exists.
  void attach(const std::shared_ptr<TerminalWorkspacesView>& workspaces);
  // The user's shortcuts its menus show.
  void setShortcuts(ContextMenu::Shortcuts shortcuts);
  // The chords the rows' pane menus show.
  void setChords(PaneMenu::Chords chords);

  // The terminal list's host calls (WindowSidebarViewList.cpp); with no
  // workspaces view attached, or once it is gone, it has nothing to show
  // and does nothing.
  std::vector<SidebarWorkspace> sidebarWorkspaces() const;
  size_t sidebarSelectedIndex() const;
  void setCollapsed(bool collapsed, const SidebarWorkspaceKey& workspace);
  void setAllCollapsed(bool collapsed);
  void selectWorkspace(size_t index, bool animated);
  ContextMenu::Items workspaceMenu(const SidebarWorkspaceKey& workspace);
  std::optional<ContextMenu::Items> sidebarEdgeMenu();
  PaneMenu::Chords shortcutChords() const { return chords_; }
  bool movePane(const std::shared_ptr<platform::View>& pane, const SidebarWorkspaceKey& to,
                platform::View* before);
  bool isFull(const SidebarWorkspaceKey& workspace) const;
  std::shared_ptr<platform::View> sidebarInsertionAnchor(const SidebarWorkspaceKey& workspace,
                                                         const platform::View& moving,
                                                         platform::View& relativeTo, bool after);
  SidebarWorkspaceKey workspaceOf(const platform::View& pane) const;
  const platform::View* jobsSidebar() const;
  // The rail's summaries and the activity card's ages after a poll of the
  // terminals' processes.
  void refreshJobsSidebar();
  // The application became or stopped being active: the polls and the
  // activity card's ages take the pace that goes with it, and a list that
  // was polled slowly is brought up to date at once.
  void applicationActivityChanged(bool active);

  void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces,
                        size_t selected) override;
  void updatePanes(const std::vector<std::shared_ptr<platform::View>>& panes, TerminalWorkspacesView* host) override;
  void setMinimal(bool minimal) override;
  void setLimits(std::optional<double> firstCardTop, std::optional<double> terminalBottom) override;
  TerminalSidebarView* terminalList() const override { return list_.get(); }
  void showPull(std::optional<bool> towardMinimal, double amount, double railWidth, bool animated) override;
  SidebarRailView& rail() const { return *rail_; }
  PowerIndicatorView& powerIndicator() const { return *power_; }
  JobsSidebarView& jobs() const { return *jobs_; }
  bool isMinimal() const { return jobs_->style == JobsSidebarView::Style::minimal; }

  void resizeSubviewsWithOldSize(platform::Size oldSize) override;
  void rightMouseDown(const platform::MouseEvent& event) override;
  void viewDidHide() override;
  void viewDidMoveToWindow() override;

  // The menu a right click at a point of the sidebar's bounds opens: a
  // caret's workspace menu in the rail, else the edge menu.
  std::optional<ContextMenu::Items> menuAt(platform::Point point);

 private:
  WindowSidebarView();
  void popUp(ContextMenu::Items items, platform::View& in, platform::Point point,
             std::function<void()> closed = {});
  // WindowSidebarViewPower.cpp: the indicator follows the ambient motion's
  // power mode, and stands where the style puts it.
  void watchPowerMode();
  void joinActivityPopover();
  void powerModeMayHaveChanged();
  // Places the indicator; in the full style it ends at `under`, and the
  // top it gives is where the list stops.
  std::optional<double> placePowerIndicator(double under);
  // The full style's column: the list from its top, the activity card on
  // the bottom limit and the indicator above the card.
  void placeFullStyle(double width, double height);
  // The listed terminals as the activity list's panes.
  std::vector<ActivityList::Pane> activityPanes() const;
  void activityChanged();
  // WindowSidebarViewPull.cpp: every view back as the style shows it.
  void endPull();
  // Tells the window and feeds the list and the rail again.
  void workspacesChanged(TerminalWorkspacesView& view);

  std::shared_ptr<TerminalSidebarView> list_;
  std::shared_ptr<SidebarRailView> rail_;
  std::shared_ptr<PowerIndicatorView> power_;
  std::shared_ptr<JobsSidebarView> jobs_;
  std::vector<std::weak_ptr<platform::View>> panes_;
  ContextMenu::Shortcuts shortcuts_;
  PaneMenu::Chords chords_;
  std::weak_ptr<TerminalWorkspacesView> workspaces_;
  std::shared_ptr<platform::Menu> shownMenu_;
  std::optional<double> firstCardTop_;
  std::optional<double> terminalBottom_;
  // The rail's width while the full style is pulled towards the rail.
  std::optional<double> pullRailWidth_;
  // Counts pulls: an ending pull's delayed settling applies only if no
  // newer pull began.
  uint64_t pullGeneration_ = 0;
};

}  // namespace orvane
