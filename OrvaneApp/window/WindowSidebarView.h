// The jobs sidebar of a terminal window as the window shows it: the
// terminal list with a header row per workspace, the activity card of
// every window's jobs under it and the power indicator between them in the
// full style; the rail of workspace carets with the indicator at its foot
// in the minimal one. The shown canvas places it;
// the window's workspaces view feeds it. A press on a workspace header
// drags the workspace; a right click opens the workspace's menu over a
// header or a caret, and the sidebar's edge menu over blank space.
#pragma once

#include <memory>
#include <optional>

#include "OrvaneApp/activity/JobsSidebarView.h"
#include "OrvaneApp/activity/PowerIndicatorView.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/window/TerminalWorkspacesSidebarHost.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

namespace platform {
class Menu;
}

class WindowSidebarView : public WorkspacesSidebar {
 public:
  static std::shared_ptr<WindowSidebarView> make();
  ~WindowSidebarView() override;
  bool isFlipped() const override { return true; }

  // Joins the sidebar to the window's workspaces view, once it exists.
  void attach(const std::shared_ptr<TerminalWorkspacesView>& workspaces);
  // The user's shortcuts its menus show.
  void setShortcuts(ContextMenu::Shortcuts shortcuts);
  // The chords the rows' pane menus show.
  void setChords(PaneMenu::Chords chords);

  void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces,
                        size_t selected) override;
  void updatePanes(const std::vector<std::shared_ptr<platform::View>>& panes, TerminalWorkspacesView* host) override;
  void setMinimal(bool minimal) override;
  void setLimits(std::optional<double> firstCardTop, std::optional<double> terminalBottom) override;
  TerminalSidebarView* terminalList() const override { return list_.get(); }
  SidebarRailView& rail() const { return *rail_; }
  PowerIndicatorView& powerIndicator() const { return *power_; }
  JobsSidebarView& jobs() const { return *jobs_; }
  bool isMinimal() const { return !rail_->isHidden(); }

  void resizeSubviewsWithOldSize(platform::Size oldSize) override;
  void rightMouseDown(const platform::MouseEvent& event) override;
  void viewDidHide() override;
  void viewDidMoveToWindow() override;

  // The menu a right click at a point of the sidebar's bounds opens: a
  // caret's workspace menu in the rail, else the edge menu.
  std::optional<ContextMenu::Items> menuAt(platform::Point point);

 private:
  WindowSidebarView();
  void popUp(ContextMenu::Items items, platform::View& in, platform::Point point);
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

  std::shared_ptr<TerminalSidebarView> list_;
  std::shared_ptr<SidebarRailView> rail_;
  std::shared_ptr<PowerIndicatorView> power_;
  std::shared_ptr<JobsSidebarView> jobs_;
  std::vector<std::weak_ptr<platform::View>> panes_;
  std::shared_ptr<TerminalWorkspacesSidebarHost> host_;
  std::weak_ptr<TerminalWorkspacesView> workspaces_;
  std::shared_ptr<platform::Menu> shownMenu_;
  std::optional<double> firstCardTop_;
  std::optional<double> terminalBottom_;
};

}  // namespace orvane
