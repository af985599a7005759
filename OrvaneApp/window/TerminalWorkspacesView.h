// The content view of every terminal window: the window's ordered
// workspaces, one shown at a time beside the jobs sidebar. It keeps the
// title, the sidebar and the navigator in step with the list, switches
// workspaces by Command-scroll (Ctrl+Shift here) with a vertical slide, hosts the workspace
// overview and applies the arrangement made in it, and coalesces the
// refreshes of the sidebar's status and activity lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/CanvasHostCalls.h"
#include "OrvaneApp/sidebar/SidebarWorkspace.h"
#include "OrvaneApp/ui/CanvasDividerView.h"
#include "OrvaneApp/window/SidebarPullOutlineView.h"
#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/appkit/View.h"
#include "platform/corevideo/AnimationFrames.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

class TerminalSidebarView;
class TerminalWorkspacesView;

// What the view asks of the jobs sidebar.
class WorkspacesSidebar : public platform::View {
 public:
  using View::View;
  virtual void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& /*workspaces*/,
                                size_t /*selected*/) = 0;
  virtual void updatePanes(const std::vector<std::shared_ptr<platform::View>>& /*panes*/,
                           TerminalWorkspacesView* /*host*/) = 0;
  // The narrow style (the rail) or the full one (the terminal list).
  virtual void setMinimal(bool /*minimal*/) = 0;
  // Where the sidebar's first card starts and its content ends, to line
  // up with the panes; none leaves the sidebar's own margins.
  virtual void setLimits(std::optional<double> /*firstCardTop*/, std::optional<double> /*terminalBottom*/) = 0;
  // The list of workspaces and their panes, where the sidebar has one.
  virtual TerminalSidebarView* terminalList() const = 0;
  // The edge pulled `amount` (0 to 1) of the way towards the minimal style
  // (true) or the full one, where the rail would be `railWidth` wide; no
  // style, or an amount of 0, ends the pull.
  virtual void showPull(std::optional<bool> towardMinimal, double amount, double railWidth, bool animated) = 0;
};

class TerminalWindow;

// The other windows, through the application delegate.
class WorkspaceMover {
 public:
  virtual ~WorkspaceMover() = default;
  // All open terminal windows, in the delegate's order.
  virtual std::vector<TerminalWindow*> terminalWindows() const = 0;
  // Into another window (before a workspace, or at its end), or into a new
  // window at a screen point when `to` is null.
  virtual bool moveWorkspace(const std::shared_ptr<TerminalWorkspace>& workspace, TerminalWindow* to,
                             const std::shared_ptr<TerminalWorkspace>& before,
                             std::optional<platform::Point> at) = 0;
};

// One scroll event with its gesture phases (empty for a plain wheel).
struct WorkspaceScroll {
  enum Phase : uint8_t { none = 0, began = 1, mayBegin = 2, changed = 4, ended = 8, cancelled = 16 };
  double deltaX = 0;
  double deltaY = 0;
  bool precise = false;
  uint32_t modifierFlags = 0;
  double timestamp = 0;
  uint8_t phase = none;
  uint8_t momentumPhase = none;
};

// A plan of moves and rebuilt columns for applying an arrangement.
struct WorkspaceArrangePlan {
  struct Move {
    std::string pane;
    std::string from;
    std::string to;
  };
  std::vector<Move> moves;
  std::vector<std::pair<std::string, std::vector<OverviewDraftColumn>>> columns;
  std::vector<std::string> changed;
  bool isEmpty() const { return moves.empty() && changed.empty(); }
};

class WorkspaceArrangePlanner {
 public:
  virtual ~WorkspaceArrangePlanner() = default;
  virtual WorkspaceArrangePlan plan(const OverviewDraft& draft, const OverviewDraft& live) const = 0;
};

// The host of every canvas it shows: it gives each canvas it takes the
// calls through which the canvas reaches its window.
class TerminalWorkspacesView : public platform::View, public OverviewHost {
 public:
  static constexpr auto kStatusRefreshDelay = std::chrono::nanoseconds(1'000'000'000 / 30);
  static constexpr auto kSlideDuration = std::chrono::milliseconds(220);
  // What switches workspaces as it scrolls: Command, which this desktop
  // gives as Ctrl+Shift.
  static constexpr uint32_t kSwitchModifiers = platform::kModifierControl | platform::kModifierShift;

  static std::shared_ptr<TerminalWorkspacesView> make(platform::Rect frame, std::shared_ptr<WorkspacesSidebar> sidebar);
  bool isFlipped() const override { return true; }
  void resizeSubviewsWithOldSize(platform::Size oldSize) override;
  // The chrome under everything in an opaque window, as the canvas's
  // backdrop draws it in a translucent one: the theme's chrome colour, or
  // the appearance's tone, so that the navigator's bar and the margins
  // have the tone their labels are drawn for.
  void draw(const platform::Rect& dirtyRect) override;

  // Queries.
  const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces() const { return workspaces_; }
  size_t selectedIndex() const { return selectedIndex_; }
  std::shared_ptr<TerminalWorkspace> selected() const;
  std::vector<std::shared_ptr<platform::View>> terminals() const;
  std::vector<std::shared_ptr<platform::View>> previews() const;
  std::vector<std::shared_ptr<platform::View>> activityPanes() const;
  // The workspaces views of the other terminal windows, in window order.
  std::vector<TerminalWorkspacesView*> otherHosts() const;
  std::string displayName(size_t index) const { return workspaces_[index]->displayName(index); }
  std::shared_ptr<TerminalWorkspace> workspaceOf(const platform::View& pane) const;
  // The workspace a terminal list's key names; none when the view holds
  // no such workspace.
  std::shared_ptr<TerminalWorkspace> workspace(const SidebarWorkspaceKey& key) const;
  bool isRestoringFocus() const { return isRestoringFocus_; }
  WorkspacesSidebar& sidebar() const { return *sidebar_; }

  // The list.
  void select(size_t index, bool animated = false);
  void selectCanvas(const WorkspaceCanvas& canvas);
  void append(std::shared_ptr<WorkspaceCanvas> canvas, std::optional<std::string> title = std::nullopt,
              std::optional<std::string> id = std::nullopt);
  void replaceSelected(std::shared_ptr<WorkspaceCanvas> canvas);
  bool reorder(const std::shared_ptr<TerminalWorkspace>& workspace,
               const std::shared_ptr<TerminalWorkspace>& before = nullptr);
  void detach(const std::shared_ptr<TerminalWorkspace>& workspace);
  void insert(const std::shared_ptr<TerminalWorkspace>& workspace,
              const std::shared_ptr<TerminalWorkspace>& before = nullptr);
  void remove(const std::shared_ptr<TerminalWorkspace>& workspace);
  bool movePane(const std::shared_ptr<platform::View>& pane, const std::shared_ptr<TerminalWorkspace>& to,
                platform::View* before = nullptr);
  void setTitle(const std::string& title, size_t index);
  // Asks for a new name with "Rename Workspace"; the answer lands on the
  // same workspace even if it moved meanwhile.
  void rename(size_t index);
  void refresh(bool updatingControls = true);

  // Coalesced refreshes.
  void scheduleStatusRefresh();
  // The shown canvas refreshed its controls: the sidebar shows the list.
  void controlsDidRefresh();
  void scheduleActivityRefresh();
  void refreshActivityElsewhere();

  // Switching.
  bool handleWorkspaceScroll(const WorkspaceScroll& event);
  bool isTransitioning() const { return !transitionCanvases_.empty(); }
  const std::vector<std::shared_ptr<WorkspaceCanvas>>& transitionCanvases() const { return transitionCanvases_; }
  void finishTransition();

  // Requests of the sidebar, its rail and its resize handle.
  void chooseFromSidebar(const std::shared_ptr<platform::View>& pane);
  void railSelect(size_t index) { select(index, false); }
  void railSelectPane(size_t index, const std::shared_ptr<platform::View>& pane);
  void railNewTerminal(size_t index);
  void railExpandAll(size_t index);
  void sidebarHandleDragBegan();
  void sidebarHandleDragged(double distance);
  void sidebarHandleDragEnded();
  void sidebarHandleDoubleClicked();
  // Performs a command by its selector name, as the application's menu
  // would.
  std::function<void(const std::string& action)> sendAction;

  // The outline of a sidebar pulled towards the other style; no width
  // hides it.
  void showSidebarPullOutline(std::optional<double> width, double amount, bool animated);
  SidebarPullOutlineView& sidebarPullOutline() const { return *pullOutline_; }
  CanvasDividerView& sidebarResizeHandle() const { return *resizeHandle_; }

  // The overview.
  void toggleOverview();
  void dismissOverview(bool restoringFocus, const std::shared_ptr<platform::View>& choosing,
                       bool discarding) override;
  void endOverview();
  void layoutOverview();
  bool animatesOverview() const;
  OverviewDraft arrangeSnapshot() const override;
  std::vector<std::shared_ptr<TerminalWorkspace>> applyArrangement(const OverviewDraft& draft);
  const std::shared_ptr<WorkspaceOverview>& overview() const { return overview_; }
  const std::shared_ptr<WorkspaceOverview>& closingOverview() const { return closingOverview_; }
  bool isApplyingArrangement() const { return isApplyingArrangement_; }
  bool isLeavingOverview() const { return isLeavingOverview_; }

  // Collaborators and callbacks.
  std::weak_ptr<WorkspaceMover> mover;
  std::shared_ptr<const OverviewDraftRules> draftRules;
  std::shared_ptr<WorkspaceArrangePlanner> planner;
  OverviewGridLayout gridLayout;
  OverviewGridNeighbor gridNeighbor;
  std::function<void()> onChange;
  std::function<void(const std::string& kind, const std::shared_ptr<TerminalWorkspace>&)> onWorkspaceActivity;
  std::function<void(const std::shared_ptr<TerminalWorkspace>&)> onClose;
  std::function<void(const std::shared_ptr<TerminalWorkspace>&)> onArranged;
  // Shows the rename prompt (message, field text, action button) and
  // answers the field's text, or none when cancelled; the result ends the
  // prompt unanswered.
  std::function<std::function<void()>(const std::string& message, const std::string& text, const std::string& action,
                                      std::function<void(std::optional<std::string>)> done)>
      promptForText;
  // Replaces the pasteboard's contents with plain text.
  std::function<void(const std::string&)> copyToPasteboard;
  // Where the view's log lines go; standard error when unset.
  std::function<void(const std::string&)> logMessage;
  // The overview's host.
  std::vector<OverviewLiveWorkspace> overviewWorkspaces() const override;
  std::optional<std::string> selectedWorkspaceID() const override;
  // The window's focused pane (for the overview and the canvases).
  platform::View* focusedPane() const override;
  std::string paneTitle(const platform::View& pane) const override;
  WorkspaceSidebarStatus paneStatus(const OverviewPane& pane) const override;
  PaneIcon paneIcon(const OverviewPane& pane) const override;
  OverviewDraft followDraft(const OverviewDraft& draft) const override;
  std::optional<OverviewPicture> picture(const OverviewPane& pane) const override;
  bool animatesArrangement() const override;
  double mediaTime() const override;
  bool isPane(const platform::View& view) const override { return workspaceOf(view) != nullptr; }
  void refreshPreviewThumbnail(platform::View& preview) override;
  std::optional<platform::Point> pointerInWindow() const override;
  void beep() override;
  void announce(const std::string& text) override {
    if (onAnnounce) onAnnounce(text);
  }
  // Spoken feedback, posted as high-priority announcements.
  std::function<void(const std::string&)> onAnnounce;

  // The canvases' host, through the window when it is a terminal window.
  // Gives the canvas the view's calls: from now on it answers to this view.
  void hostCanvas(WorkspaceCanvas& canvas);
  TerminalCanvasView* selectedCanvas() const;
  platform::View* focusedTerminal() const;
  // Makes the pane's focus view, or any other view, first responder.
  void focus(platform::View& view);
  double workspaceTitlebarHeight() const;
  bool isOverviewOpen() const { return overview_ != nullptr; }
  double backingScaleFactor() const;
  bool isWindowOpaque() const;
  CanvasChrome chrome() const;
  std::optional<CanvasColor> foregroundColor() const;
  std::optional<CanvasColor> navigatorLineColor() const;
  std::optional<CanvasColor> splitDividerColor() const;
  void moveOrZoom(const platform::MouseEvent& event);
  std::vector<NavigationRevealView*> navigationReveals() const;
  void placeSidebar(const WorkspaceCanvas& canvas, const CanvasSidebarPlacement& placement);
  void focusTerminal();
  void reloadOverview();

 private:
  explicit TerminalWorkspacesView(platform::Rect frame, std::shared_ptr<WorkspacesSidebar> sidebar);
  std::optional<size_t> indexOf(const std::shared_ptr<TerminalWorkspace>& workspace) const;
  std::vector<std::shared_ptr<platform::View>> collect(
      std::vector<std::shared_ptr<platform::View>> (WorkspaceCanvas::*list)() const) const;
  // Takes the canvas in: its host calls, its frame, hidden below the sidebar.
  void addCanvas(WorkspaceCanvas& canvas);
  void dismissForChange();
  void focusAfterSelect(WorkspaceCanvas& canvas);
  void slide(const std::shared_ptr<WorkspaceCanvas>& from, const std::shared_ptr<WorkspaceCanvas>& to, double direction);
  void finishClosingOverview();
  bool windowVisible() const;
  void log(const char* line) const;
  bool arrange(TerminalWorkspace& workspace, const std::vector<OverviewDraftColumn>& columns,
               const std::map<std::string, std::shared_ptr<platform::View>>& views);
  std::weak_ptr<TerminalWorkspacesView> weakSelf();
  void setUpResizeHandle();

  std::shared_ptr<WorkspacesSidebar> sidebar_;
  // The chrome under the sidebar while the window lets the desktop
  // through; an opaque window's content paints it itself.
  std::shared_ptr<NavigationMaterialView> sidebarMaterial_;
  std::shared_ptr<CanvasDividerView> resizeHandle_;
  // The canvas the handle's menu was built for: the menu goes when
  // another is selected.
  std::weak_ptr<const View> handleMenuCanvas_;
  std::shared_ptr<SidebarPullOutlineView> pullOutline_;
  std::shared_ptr<NavigationRevealView> topReveal_;
  std::shared_ptr<NavigationRevealView> bottomReveal_;
  std::vector<std::shared_ptr<TerminalWorkspace>> workspaces_;
  size_t selectedIndex_ = 0;
  bool isRestoringFocus_ = false;
  // The workspace the open rename prompt names, and how to end the prompt.
  std::weak_ptr<TerminalWorkspace> renaming_;
  std::function<void()> endRename_;
  std::shared_ptr<WorkspaceOverview> overview_;
  std::shared_ptr<WorkspaceOverview> closingOverview_;
  // Each preview's thumbnail as the overview's miniatures show pictures,
  // made once per thumbnail while the overview is open.
  struct PreviewPicture {
    std::shared_ptr<const void> thumbnail;
    OverviewPicture picture;
  };
  mutable std::map<const platform::View*, PreviewPicture> previewPictures_;
  std::optional<OverviewPicture> previewPicture(const OverviewPane& pane) const;
  bool isLeavingOverview_ = false;
  bool scrollClaimed_ = false;
  bool scrollSwitched_ = false;
  double scrollDistance_ = 0;
  double lastScrollTime_ = 0;
  std::vector<std::shared_ptr<WorkspaceCanvas>> transitionCanvases_;
  std::unique_ptr<platform::DispatchTimer> transitionCompletion_;
  // The running slide: when it began and how far (signed, in the view's
  // points) the outgoing canvas goes.
  double slideStart_ = 0;
  double slideDistance_ = 0;
  platform::AnimationFrames slideFrames_{*this, [this] { return isTransitioning(); }};
  void moveSlide();
  bool statusRefreshScheduled_ = false;
  bool statusRefreshNeeded_ = false;
  platform::DispatchDuration lastStatusRefreshCost_{0};
  bool activityRefreshScheduled_ = false;
  bool isApplyingArrangement_ = false;
};

}  // namespace orvane
