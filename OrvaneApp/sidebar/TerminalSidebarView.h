// The list of terminals in the sidebar of a terminal window: a scrolling
// table whose rows are, for every workspace of the window in order, a
// header row followed by one row per terminal or preview of that
// workspace unless the workspace is collapsed. The jobs sidebar feeds it
// the window's workspaces on every status refresh (up to thirty a second)
// and every process-poll tick, so the list keeps one item per row across
// updates: an unchanged list touches no row, a change confined to one
// block of rows is animated, changed rows are reconfigured in their cells,
// age-only changes touch only the age labels, and anything else reloads
// the table whole with the scroll position kept.
//
// Panes adopt `TerminalSidebarPane`; the workspaces come as
// `SidebarWorkspace` records; the window's workspaces view is reached
// through the `TerminalSidebarHostCalls` its owner sets; the cells come
// from a `TerminalSidebarCells` factory.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"
#include "OrvaneApp/sidebar/SidebarWorkspace.h"
#include "OrvaneApp/sidebar/TerminalSidebarDropMarker.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/sidebar/TerminalSidebarTable.h"
#include "OrvaneApp/sidebar/WorkspaceSummary.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/PaneMenu.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/View.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

class JobsSidebarTerminal;

// What the list asks of the window's workspaces view, set by the list's
// owner; a workspace is named by its record's key.
struct TerminalSidebarHostCalls {
  std::function<std::vector<SidebarWorkspace>()> sidebarWorkspaces;
  std::function<size_t()> sidebarSelectedIndex;
  std::function<void(bool collapsed, const SidebarWorkspaceKey& workspace)> setCollapsed;
  std::function<void(bool collapsed)> setAllCollapsed;
  std::function<void(size_t index, bool animated)> selectWorkspace;
  std::function<ContextMenu::Items(const SidebarWorkspaceKey& workspace)> workspaceMenu;
  // The selected canvas's menu for the sidebar's blank space.
  std::function<std::optional<ContextMenu::Items>()> sidebarEdgeMenu;
  std::function<PaneMenu::Chords()> shortcutChords;
  std::function<bool(const std::shared_ptr<platform::View>& pane, const SidebarWorkspaceKey& to,
                     platform::View* before)>
      movePane;
  // The workspace takes no more panes.
  std::function<bool(const SidebarWorkspaceKey& workspace)> isFull;
  // Where a pane dropped beside a row lands in the workspace.
  std::function<std::shared_ptr<platform::View>(const SidebarWorkspaceKey& workspace,
                                                const platform::View& moving, platform::View& relativeTo,
                                                bool after)>
      sidebarInsertionAnchor;
  // The pane's current workspace, none when it is in no workspace.
  std::function<SidebarWorkspaceKey(const platform::View& pane)> workspaceOf;
  // The jobs sidebar that decides whether the list can be seen.
  std::function<const platform::View*()> jobsSidebar;
  // The jobs sidebar's rail and animation refresh after a poll tick.
  std::function<void()> refreshJobsSidebar;
};

// The data a terminal cell is configured with.
struct TerminalSidebarCellConfiguration {
  bool dark = false;  // the table's effective appearance
  PaneIcon icon;
  double leadingInset = 0;
  bool sidebarCard = true;
  bool isActiveTerminal = false;
  TerminalSidebarContent content;
  std::function<void()> onToggleActivity;
  // The row's activation as a click gives it: its pane is focused.
  std::function<void()> onActivate;
  std::function<void(const StatusLine&)> onTrackCompletion;
  std::function<void(const StatusLine&)> onToggleTasks;
  std::function<void(const StatusLine&)> onDismissLine;
  std::function<void(const StatusLine&)> onCancelLine;
  std::function<bool(const StatusLine&)> canCancelLine;
};

struct TerminalSidebarHeaderConfiguration {
  bool dark = false;
  std::string title;
  bool active = false;
  bool collapsed = false;
  int count = 0;
  WorkspaceSidebarStatus status;
  std::vector<WorkspaceTerminalIcon> icons;
  std::function<void()> onToggle;
  std::function<void()> onStatus;
};

// Makes and fills the cells of the list's rows.
class TerminalSidebarCells {
 public:
  virtual ~TerminalSidebarCells() = default;
  virtual std::shared_ptr<platform::View> makeTerminalCell() = 0;
  virtual bool isTerminalCell(const platform::View& view) const = 0;
  virtual void configure(platform::View& cell, const TerminalSidebarCellConfiguration& configuration) = 0;
  virtual void updateAges(platform::View& cell, const std::vector<std::string>& ages) = 0;
  virtual void setActiveTerminal(platform::View& cell, bool active) = 0;
  virtual std::shared_ptr<platform::View> makeHeaderCell() = 0;
  virtual bool isHeaderCell(const platform::View& view) const = 0;
  virtual void configure(platform::View& cell, const TerminalSidebarHeaderConfiguration& configuration) = 0;
  // Without lines when the row's jobs are folded.
  virtual double terminalRowHeight(bool progress, const std::vector<StatusLine>* lines, double width,
                                   bool detail) const = 0;
};

class TerminalSidebarView : public platform::View, public TerminalSidebarTable::DataSource {
 public:
  static constexpr double headerHeight = 44;
  static constexpr double pollActive = 1, pollActiveTolerance = 0.3;
  static constexpr double pollInactive = 5, pollInactiveTolerance = 1;
  // Polls in a row that found nothing new and nothing that moves by itself
  // before the poll sleeps until a pane's screen moves or the list updates.
  static constexpr int quietPolls = 3;
  static constexpr double dragBand = 44, dragEdge = 24, dragStep = 12;
  static constexpr uint32_t optionModifier = 1u << 19;

  // Without a factory the rows get the sidebar's terminal and header cells.
  static std::shared_ptr<TerminalSidebarView> make(std::shared_ptr<TerminalSidebarCells> cells = nullptr);
  static std::shared_ptr<TerminalSidebarCells> standardCells();
  ~TerminalSidebarView() override;
  bool isFlipped() const override { return true; }

  // The shared helpers of the sidebar's views (the disclosure chevron is
  // `SidebarButton::disclosureChevron`).
  // "OrvaneSidebarSecondary" as the given appearance shows it.
  static SidebarColor secondaryColor(bool darkAppearance);
  // Sidebars that follow the terminal theme pass `native` false and the
  // theme's foreground: a light foreground means a dark background.
  static bool isDark(bool native, bool darkAppearance, const SidebarColor& foreground);
  static std::string age(Date since, Date now);
  // The entry's pane while it lives and is a terminal.
  static std::shared_ptr<JobsSidebarTerminal> entryTerminal(const ActivityList::Entry& entry);

  // Feeding.
  void update(const std::vector<SidebarWorkspace>& workspaces, size_t selected);
  // The workspaces view of the workspaces fed; set by the owner.
  TerminalSidebarHostCalls hostCalls;
  std::function<void(platform::View& terminal)> onSelectTerminal;
  std::function<void(platform::View& preview)> onSelectPreview;
  // The environment: the application's activity, the window's visibility,
  // the system's reduce-motion setting, the current event's modifiers.
  std::function<bool()> isApplicationActive;
  std::function<bool()> isWindowVisible;
  std::function<bool()> reducesMotion;
  std::function<uint32_t()> currentModifiers;

  // Read by the owner and the rail.
  std::vector<WorkspaceSummary> workspaceSummaries() const;
  size_t selectedWorkspace() const { return selected_; }
  // The calls while the list shows workspaces, none before.
  const TerminalSidebarHostCalls* host() const {
    return fed_ && hostCalls.sidebarWorkspaces ? &hostCalls : nullptr;
  }
  TerminalSidebarTable& table() const { return *table_; }
  TerminalSidebarDropMarker& dropMarker() const { return *dropMarker_; }

  // Row queries; -1 for no match.
  int row(const SidebarWorkspaceKey& workspace) const;
  int row(const platform::View& pane) const;
  std::shared_ptr<platform::View> terminal(int row) const;
  std::shared_ptr<platform::View> preview(int row) const;
  SidebarWorkspaceKey workspace(int row) const;
  int lastRow(const SidebarWorkspaceKey& workspace) const;
  bool isLastInWorkspace(int row) const;
  bool hasWorkingLines() const;
  std::vector<StatusLine> records(const platform::View& terminal) const;
  const TerminalSidebarContent* content(int row) const;

  // The table's data source.
  int numberOfRows() const override { return int(items_.size()); }
  bool isGroupRow(int row) const override;
  double heightOfRow(int row) const override;
  std::shared_ptr<platform::View> rowViewForRow(int row) override;
  std::shared_ptr<platform::View> cellViewForRow(int row) override;
  void refreshRowViews();
  void selectFocusedRow();

  // Scrolling and the floating heading.
  platform::Rect visibleRect() const { return clip_->bounds(); }
  void scrollTo(double y);
  void scrollWheel(const platform::ScrollEvent& event) override;
  // The table is only as tall as its rows: a press below them is on the
  // list's blank space, which moves the window as the gaps between cards do.
  void mouseDown(const platform::MouseEvent& event) override {
    if (moveOrZoomWindow) moveOrZoomWindow(event);
  }
  std::optional<platform::Rect> rowsShownBelowHeading() const;
  // The part of the clip masked in under the pinned heading, in the
  // clip's coordinates; none without a pinned heading.
  const std::optional<platform::Rect>& headingMask() const { return headingMask_; }
  void updateHeadingClip();
  void resizeSubviewsWithOldSize(platform::Size oldSize) override;
  void viewDidChangeEffectiveAppearance();

  // Interaction.
  void activate();
  void doubleClick();
  void activateWorkspace(const SidebarWorkspaceKey& workspace, bool doubleClick);
  void activateTerminalRow(const std::shared_ptr<platform::View>& terminal, bool doubleClick);
  void activatePreviewRow(const std::shared_ptr<platform::View>& preview);
  void setAllWorkspacesCollapsed(bool collapsed);
  void toggleWorkspace(const SidebarWorkspaceKey& workspace);
  void revealWorkspaceStatus(const SidebarWorkspaceKey& workspace);
  // The context menu for the target pane row; "clearFinishedEntries" is
  // the action of "Clear Activity", performed with performMenuAction().
  std::vector<PaneMenu::Item> menuNeedsUpdate();
  void clearFinishedEntries();
  // The pane whose row the last menu was built for, while it lives.
  std::shared_ptr<platform::View> menuPane() const;
  std::optional<ContextMenu::Items> blankSpaceMenu();
  int targetRow() const;
  // Show a pane row's menu, and the menus of a workspace header and of
  // the blank space, whose items run themselves; set by the owner. The
  // pane row's menu runs its last argument once it has closed, or at once
  // when it cannot show.
  std::function<void(const std::vector<PaneMenu::Item>&, const platform::MouseEvent&, std::function<void()>)>
      popUpMenu;
  std::function<void(const ContextMenu::Items&, const platform::MouseEvent&)> popUpItems;
  // The pane a row's open menu acts on has left the window; set by the
  // owner, which takes the menu down.
  std::function<void()> onMenuPaneGone;
  // A press on blank space: the window moves or zooms.
  std::function<void(const platform::MouseEvent&)> moveOrZoomWindow;
  // A press on a row starts a drag that ends as a click, a move or a
  // paste; the pane's by default, the workspace's through its owner.
  std::function<void(const std::shared_ptr<platform::View>& pane, const std::shared_ptr<platform::View>& cell,
                     const platform::MouseEvent& event, std::function<void()> onClick)>
      trackPaneDrag;
  std::function<void(const SidebarWorkspaceKey& workspace, const std::shared_ptr<platform::View>& cell,
                     const platform::MouseEvent& event, std::function<void()> onClick)>
      trackWorkspaceDrag;
  void tableMouseDown(const platform::MouseEvent& event);
  void tableContextMenu(const platform::MouseEvent& event);

  // Drag targets; points in screen coordinates.
  std::optional<TerminalSidebarDrop> dropTarget(platform::Point point, const platform::View& moving);
  struct WorkspaceDrop {
    SidebarWorkspaceKey before;
    TerminalSidebarDrop marker;
  };
  std::optional<WorkspaceDrop> workspaceDropTarget(platform::Point point);
  void showDropTarget(const std::optional<TerminalSidebarDrop>& drop);
  void scrollDuringDrag(platform::Point point);

  // The process poll.
  void updateProcessMonitoring();
  void refreshAfterActivation();
  std::optional<double> processTimerInterval() const { return processTimerInterval_; }
  std::optional<double> processTimerTolerance() const { return processTimerTolerance_; }
  bool processPollAsleep() const { return pollAsleep_; }

 private:
  struct Item;
  explicit TerminalSidebarView(std::shared_ptr<TerminalSidebarCells> cells);
  void setUp();
  void refreshFromHost();
  // The host's current record of a workspace; none without a host or once
  // the workspace has left the window.
  std::optional<SidebarWorkspace> current(const SidebarWorkspaceKey& workspace) const;
  void reconcile(std::vector<std::shared_ptr<Item>> next, const std::set<const Item*>& reload,
                 const std::set<const Item*>& ages, size_t oldSelected);
  struct Change {
    std::set<int> removed;
    std::set<int> inserted;
  };
  std::optional<Change> contiguousChange(const std::vector<std::shared_ptr<Item>>& from,
                                         const std::vector<std::shared_ptr<Item>>& to) const;
  void configure(platform::View& cell, const Item& item);
  void configureHeader(platform::View& cell, const Item& item);
  bool isFocused(const Item& item) const;
  bool headerActiveCollapsed(const Item& item) const;
  std::weak_ptr<TerminalSidebarView> weakSelf();
  void pollTick();
  bool showsMotion() const;
  void sleepPoll();
  void wakePoll();
  double markerWidth() const;
  // A screen point in the list's coordinates; none outside a window.
  std::optional<platform::Point> fromScreen(platform::Point screenPoint) const;

  std::shared_ptr<TerminalSidebarCells> cells_;
  std::shared_ptr<platform::View> clip_;
  std::shared_ptr<TerminalSidebarTable> table_;
  std::shared_ptr<TerminalSidebarDropMarker> dropMarker_;
  std::vector<std::shared_ptr<Item>> items_;
  size_t selected_ = 0;
  bool fed_ = false;  // the last update had workspaces
  std::optional<platform::Rect> headingMask_;
  std::unique_ptr<platform::DispatchTimer> processTimer_;
  std::optional<double> processTimerInterval_;
  std::optional<double> processTimerTolerance_;
  bool polling_ = false;  // the poll's own update runs
  int quietPolls_ = 0;
  bool pollAsleep_ = false;
  std::vector<std::shared_ptr<void>> pollWakes_;  // while asleep, one a pane
  std::shared_ptr<Item> menuItem_;
};

}  // namespace orvane
