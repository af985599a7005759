// The view of one workspace: a horizontally scrolling strip of columns,
// each a split tree of panes (terminals in their panels, or previews).
// Pinned columns stay at the leading edge in a document of their own while
// the rest scrolls. The canvas lays its columns out, changes them on the
// application's behalf, and is captured into and rebuilt from the saved
// session. Every change of its columns re-establishes the pinned run, drops
// the cached layout, lays the columns out again and then calls `onChange`;
// a refused operation changes nothing and calls nothing. It is the
// delegate's canvas too: the members that take and answer the delegate's
// panes and terminals sit beside the view's own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OrvaneApp/base/CanvasColumnFitMode.h"
#include "OrvaneApp/canvas/ArrangeDraft.h"
#include "OrvaneApp/canvas/CanvasChromeBackdrop.h"
#include "OrvaneApp/canvas/CanvasColumn.h"
#include "OrvaneApp/canvas/CanvasDecorationViews.h"
#include "OrvaneApp/canvas/CanvasHostCalls.h"
#include "OrvaneApp/canvas/CanvasMetrics.h"
#include "OrvaneApp/canvas/SidebarEdgeDrag.h"
#include "OrvaneApp/session/ClosedItem.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/ui/CanvasDividerView.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class CanvasNavigationView;
class TerminalWindow;
class NavigationRevealView;
class TerminalView;
namespace platform {
class DisplayLink;
class Menu;
class Window;
}

// The settings shared by a window's terminals that the canvas reads.
struct CanvasSettings {
  int chromeWidth = 10;
  bool animates = true;
  // The user's shortcut for showing and hiding the sidebar, as shown in
  // menus.
  std::string sidebarShortcut;
  // The chord shown beside a menu item for an assignable action; none
  // without one.
  std::function<std::optional<std::string>(std::string_view action)> shortcut;
};

// A canvas's saved form.
struct CanvasSavedColumn {
  double width = 0;
  CanvasSavedPane layout;
  std::optional<bool> pinned;  // absent for an unpinned column
};

struct CanvasSavedCanvas {
  static constexpr double kMaximumViewportX = 1000000;
  double viewportX = 0;
  bool swipeToPan = true;
  std::vector<CanvasSavedColumn> columns;
};

// Where a closed pane sat, so that reopening it puts it back.
struct CanvasPlaceRecord {
  struct Split {
    double ratio;
    bool first;  // the pane was the upper child
    std::vector<CanvasUUID> sibling;
  };
  size_t column = 0;
  double width = 0;
  std::optional<Split> split;
  bool pinned = false;
};

// The flipped document that holds pane views and dividers: once inside
// the scrolling clip view, once at the leading edge for pinned columns.
class CanvasDocument : public platform::View {
 public:
  using platform::View::View;
  bool isFlipped() const override { return true; }
};

class TerminalCanvasView : public WorkspaceCanvas {
 public:
  static constexpr size_t kMaximumPanes = 256;
  static constexpr int kMaximumPaneDepth = 31;
  static constexpr int kMinimumTerminalColumns = 20;
  static constexpr int kMaximumTerminalColumns = 500;
  static constexpr const char* kGutterToolTip = "Double-click: viewport · Alt: default width · Shift: fit column to text";

  struct ColumnLayout {
    struct Entry {
      CanvasUUID id;
      platform::Rect frame;  // unpinned columns moved right by the pinned offset
      std::vector<CanvasPanelView*> panels;
    };
    std::vector<Entry> columns;
    std::unordered_map<const platform::View*, size_t> columnOfTerminal;
  };

  struct PaneLocation {
    size_t column;
    CanvasPanelView* panel;
  };
  struct LeafLocation {
    size_t column;
    CanvasStack leaf;
  };

  // Shown nowhere until a workspaces view takes it (`rehost`).
  TerminalCanvasView(platform::Rect frame, std::shared_ptr<CanvasSettings> settings);

  bool isFlipped() const override { return true; }
  void layout() override;

  // Columns: every assignment keeps the pinned run and drops the cached
  // layout.
  const std::vector<CanvasColumn>& columns() const { return columns_; }
  void setColumns(std::vector<CanvasColumn> columns);

  // The canvas as the delegate and its panes hold it.
  std::shared_ptr<TerminalCanvasView> sharedCanvas();
  int newTerminalColumns = 80;
  // Saved with the session: a write refreshes the controls and reports a
  // change.
  bool swipeToPan() const { return swipeToPan_; }
  void setSwipeToPan(bool swipes);
  // Set by the host while its overview covers the canvas: the panes and
  // the focus decorations hide and previews stop working.
  bool hidesTerminals() const { return hidesTerminals_; }
  void setHidesTerminals(bool hides) override;
  // Set while the overview's tiles fly back onto the canvas: the panes and
  // the focus decorations stay transparent, so that each pane shows once,
  // in its tile.
  void setFadesTerminals(bool fades) override;
  // A new width only relayouts; showing, hiding or restyling the sidebar
  // also refreshes the controls.
  const CanvasSidebarSettings& jobsSidebarSettings() const { return jobsSidebarSettings_; }
  void setJobsSidebarSettings(const CanvasSidebarSettings& settings);

  // The sidebar chrome. Every change below ends in one delivery of whole,
  // clamped settings: to `onSidebarSettingsChange` when the window listens,
  // else into `jobsSidebarSettings`.
  using MenuItems = std::vector<CanvasDividerView::MenuItem>;
  void changeSidebarSettings(const std::function<void(CanvasSidebarSettings&)>& change);
  void setJobsSidebarDismissed(bool dismissed, std::optional<int> width = std::nullopt);
  void resetSidebarWidth();
  // The edge's drag: each step's delta resizes, hides, reveals or pulls
  // towards the other style, and the sidebar follows the pointer.
  void beginSidebarResize() override;
  void resizeSidebar(double by) override;
  void endSidebarResize() override;
  bool hasSidebarPull() const override { return sidebarPull_.has_value(); }
  void setSidebarPull(const std::optional<SidebarEdgeDrag::Pull>& pull, bool animated);
  // The edge's double click.
  void fitSidebar() override;
  void setSidebarStyle(CanvasSidebarSettings::Style style);
  // A style by its saved name, "full" or "minimal"; others are ignored.
  void chooseSidebarStyle(const std::string& name);
  void hideSidebar();
  void showSidebar();
  MenuItems sidebarEdgeMenu();
  std::optional<MenuItems> hiddenChromeMenu(bool navigation, bool sidebar);
  // The right click on bare chrome: only a hidden sidebar's strip offers
  // anything.
  std::optional<MenuItems> menu(const platform::MouseEvent& event);
  void rightMouseDown(const platform::MouseEvent& event) override;
  void viewDidMoveToWindow() override;
  // The least width of the handle at the window edge while the sidebar
  // is hidden.
  static constexpr double kSidebarRevealWidth = 10;
  static constexpr double kSidebarRevealCursorInset = 4;
  // Navigation-bar settings. A write that changes them re-places the bar
  // and refreshes the controls. While `onNavigationSettingsChange` is set,
  // the owner decides: the two requests below hand it the wished settings
  // and leave the canvas's own unchanged.
  const CanvasNavigationSettings& navigationSettings() const { return navigationSettings_; }
  void setNavigationSettings(const CanvasNavigationSettings& settings);
  void setNavigationVisible(bool visible);
  void changeNavigationSettings(const std::function<void(CanvasNavigationSettings&)>& change);
  // The navigator's workspace menu; the navigator's owner supplies it.
  std::function<std::vector<CanvasDividerView::MenuItem>()> workspaceMenu;
  // The reveal strips' menu: none while the bar is visible.
  std::optional<std::vector<CanvasDividerView::MenuItem>> navigationRevealMenu() const;

  // Geometry, recomputed on every use.
  CanvasMetrics metrics() const;
  // The window's chrome as the host reports it; the default without one.
  CanvasChrome windowChrome() const;
  // The window's line colour for the navigator's line style, if any.
  std::optional<CanvasColor> navigatorLineColor() const;
  const CanvasSettings& settings() const { return *settings_; }
  double gap() const { return metrics().gap(); }
  platform::Rect viewport() const override { return scrollView_->bounds(); }
  size_t pinnedCount() const;
  double pinnedWidth() const;
  double pinnedOffset() const;
  double pinnedVisibleWidth() const;
  platform::Rect navigationViewport() const;
  double fittingColumnWidth() const;
  // While set, the viewport's next change of width is given to the
  // columns as wide as it, where the others keep theirs.
  void setFillingColumnsFollowResize(bool follow) { fillingColumnsFollow_ = follow; }
  double stackHeight() const;
  double columnHeight() const override;
  double panLimit() const;

  // Queries.
  size_t columnCount() const { return columns_.size(); }
  bool isPinned(size_t column) const { return column < columns_.size() && columns_[column].pinned; }
  std::optional<size_t> columnIndex(const CanvasUUID& id) const;
  // A terminal, a preview or (for any other view) none.
  std::optional<size_t> columnIndexContaining(const platform::View* pane) const;
  std::optional<PaneLocation> location(const CanvasTerminalPane* terminal) const;
  // The pane views of one column, top to bottom, and of all columns.
  std::vector<platform::View*> paneViews(size_t column) const;
  std::vector<platform::View*> paneViews() const;
  std::vector<CanvasPanelView*> panels() const;
  std::vector<CanvasTerminalPane*> terminalPanes() const;
  std::vector<CanvasPreviewPane*> previewPanes() const;
  // The same, held, as the workspaces see them.
  std::vector<std::shared_ptr<platform::View>> panes() const override;
  std::vector<std::shared_ptr<platform::View>> terminals() const override;
  std::vector<std::shared_ptr<platform::View>> previews() const override;
  bool isFull() const;
  int defaultColumns() const;
  std::string title(const std::vector<CanvasPanelView*>& panels, const CanvasPreviewPane* preview) const;
  platform::View* titlePane(size_t column) const;
  // The list of terminals beside the canvas, none while no window shows it.
  TerminalSidebarView* terminalSidebar() const;
  bool isOnScreen(const platform::View& view) const;
  bool isSelectedWorkspace() const;
  const ColumnLayout& currentColumnLayout() const;

  std::shared_ptr<platform::View> focusedPane() const override;
  void setFocusedPane(platform::View* pane);
  void setFocusedPane(const std::shared_ptr<platform::View>& pane) override { setFocusedPane(pane.get()); }
  // A preview takes the keyboard in its page; a terminal itself.
  platform::Responder* focusView(platform::View& pane) const override;
  std::optional<size_t> focusedColumnIndex() const;

  // Layout.
  void placeRegions();
  // Along the terminal area's top and bottom; a strip being dragged stays.
  void placeNavigationReveals();
  // The host's jobs sidebar and its resize handle, while this canvas is
  // the one shown.
  void placeJobsSidebar();
  void arrangeColumns();
  void resizeColumn(size_t column, double delta);
  // The handle right of the terminal area resizes the column flush with
  // the visible content's right edge.
  void updateTrailingEdge();
  const CanvasDividerView& trailingEdge() const { return *trailingEdge_; }
  std::optional<size_t> trailingColumn() const { return trailingColumn_; }
  void updatePreviewVisibility() override;
  // What depends on the scroll position; every move of it runs this.
  void viewportDidChange();
  // "v of n columns visible", for the navigator's accessibility value.
  std::string visibleColumnsDescription() const;
  void updateChromeBackdrop();
  void placeMaterials();
  const CanvasChromeBackdrop& chromeBackdrop() const { return *chromeBackdrop_; }
  const CanvasChromeBackdrop& pinnedBackdrop() const { return *pinnedBackdrop_; }
  const std::vector<std::shared_ptr<CanvasDividerView>>& dividerViews() const { return dividerViews_; }
  // The navigator, made with the first layout once the canvas is shared.
  CanvasNavigationView* navigation() const { return navigation_.get(); }
  // The navigator's frame: its track, inset on both sides, spans the
  // bounds less the leading inset and the track spacing.
  static platform::Rect navigationFrame(platform::Rect bounds, double barY, double height, double leadingInset,
                                        double leadingSpacing, double trailingSpacing);
  CanvasDocument& document() const { return *document_; }
  CanvasDocument& pinnedDocument() const { return *pinnedDocument_; }
  platform::View& scrollView() const { return *scrollView_; }

  // Gestures and the pointer. Panes forward their pinches, swipes and
  // scrolls here; Escape in a terminal asks `cancelInteraction()` first.
  enum class PanCursor { none, openHand, closedHand };
  static constexpr double kOverviewPinchThreshold = 0.15;
  bool isOverviewVisible() const;
  void toggleOverview();
  void dismissOverview();
  void magnify(double magnification, bool beginsGesture);
  bool cancelInteraction();
  void swipe(double deltaX);
  // The desktop's pinches and swipes over the canvas or any pane on it.
  void magnify(const platform::GestureEvent& event) override { magnify(event.magnification, event.begins); }
  void swipe(const platform::GestureEvent& event) override { swipe(event.deltaX); }
  void scrollWheel(const platform::ScrollEvent& event) override;
  bool panScrollOverPane(const platform::ScrollEvent& event);
  void panScroll(const platform::ScrollEvent& event, bool overChrome);
  bool panMode() const { return panMode_; }
  void togglePan();
  void toggleSwipes() { setSwipeToPan(!swipeToPan_); }
  platform::View* hitTest(platform::Point point) override;
  // The open-hand area of pan mode, and the cursor shown now.
  std::optional<platform::Rect> panCursorRect() const;
  std::vector<platform::CursorRect> cursorRects() const override;
  PanCursor panCursor() const { return panCursor_; }
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;

  // Panning and revealing. An animated pan glides there unless the
  // settings or the desktop turn animations off.
  static constexpr double kPanDuration = 0.16;
  void pan(platform::Point to, bool animated = false) override;
  bool isPanning() const { return panMotion_.has_value(); }
  // Runs a step on each frame of the window's display until it answers
  // false; false when there is no display to follow. Tests replace it.
  std::function<bool(std::function<bool()> step)> eachFrame;
  void reveal(platform::View* pane);
  void revealFrame(platform::Rect frame);
  // Selects the canvas's workspace, focuses and reveals the pane.
  void selectPane(platform::View& pane) override;
  void revealKeepingFocus(platform::View* pane);

  // Resizing by pointer: the state a drag began with, the outline of the
  // panes it changes, the delayed outline of a hovered handle and the
  // flash around panes a programmatic resize changed.
  static constexpr double kResizeHoverDelay = 0.15;
  // Runs work on the main queue after a delay; tests replace it.
  std::function<void(double seconds, std::function<void()> work)> scheduleAfter;
  void beginResize(size_t column, std::optional<SplitPath> divider);
  void endResize();
  void cancelResize();
  void hoverResizeHandle(size_t column, std::optional<SplitPath> divider, CanvasDividerView* handle);
  void leaveResizeHandle(CanvasDividerView* handle);
  // Scrolling moves handles, not the pointer: the hover goes to whatever
  // handle is under the pointer now.
  void recheckResizeHover();
  void showOutline(size_t column, std::optional<SplitPath> divider);
  void placeResizeOutline();
  std::vector<platform::View*> leaves(const CanvasUUID& column, const std::optional<SplitPath>& divider) const;
  std::vector<platform::Rect> ringFrames(const std::vector<platform::View*>& views) const;
  void flashingResize(const std::function<void()>& change);
  bool isResizing() const { return resizeStart_.has_value(); }
  // The panes of the outlined handle, as terminal and preview views.
  std::vector<platform::View*> outlinedPanes() const;
  const CanvasResizeOutlineView& resizeOutline() const { return *resizeOutline_; }
  CanvasFocusFrameView& focusFrame() const { return *focusFrame_; }

  // The focus frame, the empty-space logo and the navigator's questions.
  struct NavigationColumn {
    CanvasUUID id;
    platform::Rect frame;  // pinned columns first, as the navigator sees them
    std::vector<CanvasPanelView*> panels;
    std::string title;
    CanvasPreviewPane* preview;
  };
  static constexpr CanvasColor kLabelColor{0, 0, 0, 0.85};
  platform::View* placeFocusFrame();
  platform::Rect clipped(platform::Rect rect, const platform::View& view) const;
  void updateEmptySpaceLogo();
  // The split dividers' lines in the host's divider colour.
  void updateDividerLines();
  const CanvasLogoView& emptySpaceLogo() const { return *emptySpaceLogo_; }
  platform::Rect focusFrameRect() const { return focusFrameRect_; }
  void setNeedsControlsUpdate();
  bool controlsUpdatePending() const { return controlsUpdatePending_; }
  // The coalesced refresh of what depends on the columns and the focus.
  void updateControls() override;
  std::vector<NavigationColumn> navigationColumns() const;
  double navigationExtent() const;
  CanvasTerminalPane* titleTerminal(size_t column) const;
  std::optional<std::string> customTitle(size_t column) const;
  void setCustomTitle(std::optional<std::string> title, size_t column);
  void restoreNavigatorFocus(platform::View& responder);
  bool isRestoringNavigatorFocus() const { return restoringNavigatorFocus_; }
  // Runs work on the main queue soon; tests replace it.
  std::function<void(std::function<void()> work)> scheduleSoon;

  // Fitting columns.
  std::optional<double> targetWidth(size_t column, CanvasColumnFitMode mode, CanvasTerminalPane* terminal) const;
  static std::optional<int> visibleTextColumns(const CanvasTerminalPane& terminal);
  void fitColumn(size_t column, CanvasColumnFitMode mode, CanvasTerminalPane* terminal = nullptr);
  void fitTerminal(CanvasTerminalPane* terminal, CanvasColumnFitMode mode);
  void fitAllColumns(CanvasColumnFitMode mode);
  void resizeNavigationColumn(const CanvasUUID& id, double width);
  // Widens or narrows the window so that a column fills the viewport, on
  // the screen; for a pane, then reveals it.
  void fitWindow(size_t column);
  void fitWindow(platform::View& pane);
  // How much wider than the viewport a terminal's unpinned column is;
  // 0 when it fits or is pinned.
  double widthBeyondView(CanvasTerminalPane* terminal);
  // Narrows a terminal's unpinned column that is wider than the viewport
  // to fill it, so that every character column of the terminal can be
  // seen.
  void keepInView(CanvasTerminalPane* terminal);
  // After the window lost that much width: each unpinned column that the
  // wider viewport showed whole and this one does not is narrowed to fill
  // it.
  void keepWholeColumnsInView(double lost);

  // Column and pane operations.
  std::shared_ptr<CanvasPanelView> panel(std::shared_ptr<CanvasTerminalPane> terminal);
  void appendColumn(std::shared_ptr<CanvasTerminalPane> terminal, double width, std::optional<size_t> at = std::nullopt);
  void appendPreview(std::shared_ptr<CanvasPreviewPane> preview, double width, std::optional<size_t> at, bool notifying);
  void addColumn(std::shared_ptr<CanvasTerminalPane> terminal, const platform::View* beside, bool right, double width,
                 bool selecting = true);
  size_t indexAfterFocusedColumn() const;
  bool canSplit(const platform::View* pane) const;
  // `above` puts the new terminal above the pane.
  void split(std::shared_ptr<CanvasTerminalPane> terminal, const platform::View* beside, bool above, double share,
             bool selecting);
  void stack(const CanvasStack& node, const platform::View* beside, bool above, double share);
  void stackPreview(std::shared_ptr<CanvasPreviewPane> preview, const platform::View* beside, bool above, double share,
                    bool selecting);
  bool remove(CanvasTerminalPane* terminal);
  void removePreview(CanvasPreviewPane* preview, bool closing);
  platform::View* successor(const platform::View* pane, const platform::View* leaf, size_t column) const;
  void handFocus(platform::View* pane);
  CanvasTerminalPane* nearestTerminal(const platform::View* pane) const;
  void resize(const platform::View* pane, bool vertical, double delta);
  void equalizeSplits();
  void setPinned(bool pinned, size_t column);
  void togglePinFocusedColumn();
  bool moveColumn(size_t from, size_t to);
  void moveFocusedColumn(long by);
  bool canMoveFocusedColumn(long by) const;
  std::optional<LeafLocation> leaf(const platform::View* pane) const;

  // Saving and restoring.
  CanvasSavedCanvas savedCanvas() const;
  using MakePane = std::function<std::shared_ptr<CanvasTerminalPane>(const std::string& directory,
                                                                     const std::optional<CanvasUUID>& id)>;
  using MakePreview = std::function<std::shared_ptr<CanvasPreviewPane>(const std::string& url,
                                                                       const std::optional<CanvasUUID>& id)>;
  void appendSaved(const CanvasSavedPane& layout, double width, bool pinned, const MakePane& makePane,
                   const MakePreview& makePreview);
  std::optional<CanvasPlaceRecord> closedPlace(const platform::View* pane) const;
  void restore(std::shared_ptr<platform::View> pane, const CanvasPlaceRecord& place);

  // Rearranging. The draft columns are the canvas's own arrangement;
  // `draftColumns()` is the same in the overview's terms.
  std::vector<ArrangeDraft::Column> arrangeDraftColumns() const;
  std::vector<OverviewDraftColumn> draftColumns() const override;
  std::vector<OverviewLiveColumn> overviewColumns() const override;
  std::shared_ptr<const WorkspaceArrangedPane> arrangedPane(size_t column) const override;
  bool rearrange(const std::vector<WorkspaceArrangedColumn>& columns) override;
  // Refused for another kind of canvas.
  bool movePane(platform::View& pane, WorkspaceCanvas& target, platform::View* before) override;

  // The workspace's side, as the workspaces view showing the canvas
  // answers it. The workspace or the navigator is putting focus back.
  bool isRestoringFocus() const;
  // The workspace's name, only where the window tells workspaces apart:
  // several of them, or one with a title of its own.
  std::optional<std::string> workspaceName() const;
  void refreshNavigationPlacement(bool updatingControls) override;
  void rehost(CanvasHostCalls host) override { host_ = std::move(host); }
  // A pane's status changed: the workspaces view's coalesced refresh, else
  // the canvas's own.
  void scheduleStatusRefresh();
  // In one call, so that the programs hang up ahead of the shutdowns.
  void shutdownTerminals() override;
  void closePreviews() override;
  void updateTerminalFocus() override;
  platform::Rect overviewRegion() const override { return metrics().terminalArea(); }
  bool animates() const override { return settings_->animates; }

  // ---- The delegate's canvas (TerminalCanvasViewDelegate.cpp) ----
  // Its members take and answer the delegate's panes and terminals.
  // After every change of the columns.
  std::function<void()> onChange;
  // The sidebar's and the navigation bar's wished settings; while unset,
  // the canvas applies them itself.
  std::function<void(const CanvasSidebarSettings&)> onSidebarSettingsChange;
  std::function<void(const CanvasNavigationSettings&)> onNavigationSettingsChange;
  int paneCount() const;
  void resize(TerminalView& terminal, bool vertical, double delta);
  // The window fitted to the focused pane's column, which is then revealed.
  void fitFocused();
  void select(DelegatePane& pane);
  double columnWidth(int index) const;
  void setColumnWidth(int index, double width);
  // Terminals and previews in canvas order.
  std::vector<std::shared_ptr<DelegatePane>> paneFaces() const;
  // The pane the canvas remembers as focused, and its focused preview.
  std::shared_ptr<DelegatePane> focusedPaneFace() const;
  std::shared_ptr<DelegatePane> focusedPreview() const;
  // The terminal nearest to a pane: the pane itself when it is one.
  std::shared_ptr<TerminalView> nearestTerminal(DelegatePane& pane) const;
  // Lays out at once and scrolls without animation.
  void layoutNow();
  // Scrolls the pane into view; the focus stays where it is.
  void revealKeepingFocus(DelegatePane& pane);
  void pan(double x);
  std::vector<std::shared_ptr<TerminalView>> terminalFaces() const;
  std::optional<int> columnIndexContaining(const DelegatePane& pane) const;
  // The zoom a new pane on `in` takes from the pane it opens beside: that
  // pane's while it lies on `in`, else 1.
  static double inheritedZoom(const DelegatePane* from, const TerminalCanvasView* in);
  bool canSplit(const DelegatePane& pane) const;
  void split(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool above, double share,
             bool selecting);
  void addColumn(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool right, double width,
                 bool selecting);
  // A new column of the terminal at the end.
  void appendTerminal(std::shared_ptr<TerminalView> terminal, double width);
  // Preview panes: a new column (at the end without an index), a stack
  // beside a pane, and taking one out as it closes.
  void appendPreview(std::shared_ptr<DelegatePane> preview, double width, std::optional<int> at);
  void stackPreview(std::shared_ptr<DelegatePane> preview, const DelegatePane& beside, bool above, double share,
                    bool selecting);
  void removePreview(DelegatePane& preview);
  void fitTerminal(TerminalView& terminal, CanvasColumnFitMode mode);
  void setPreferences(const WindowPreferences& preferences);
  // The terminal window whose workspaces view holds the canvas, if any;
  // defined beside the window.
  std::shared_ptr<TerminalWindow> hostWindow() const;
  // The backing scale of the canvas's window; none without a window.
  std::optional<double> backingScale() const;
  // In the session's terms (TerminalCanvasViewSaving.cpp).
  std::optional<TerminalSession::Canvas> sessionCanvas() const;
  using PaneMaker = std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Terminal&)>;
  using PreviewMaker = std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Preview&)>;
  // Appends a saved column, building its panes with the makers; the canvas
  // applies aliases, titles and zooms and leaves out what cannot be built.
  void appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                   const PreviewMaker& makePreview);
  std::optional<CanvasPlace> closedPlace(DelegatePane& pane) const;
  // Puts a reopened pane at its old place, or as near as the canvas allows.
  void restore(std::shared_ptr<DelegatePane> pane, const CanvasPlace& place);
  // A column of a rearrangement: a split tree of the canvas's own panes.
  struct ArrangedPane {
    std::shared_ptr<DelegatePane> pane;  // a leaf; none for a split
    double ratio = 0.5;
    std::shared_ptr<const ArrangedPane> first;
    std::shared_ptr<const ArrangedPane> second;
  };
  struct ArrangedColumn {
    double width = 0;
    std::shared_ptr<const ArrangedPane> tree;
    bool pinned = false;
  };
  // Puts every pane into these columns at once; false, changing nothing,
  // when they do not hold exactly the canvas's panes.
  bool rearrange(const std::vector<ArrangedColumn>& columns);

 private:
  void configureTrailingEdge();
  // The user's chords, as the dividers' menus show them.
  std::function<std::optional<std::string>(std::string_view)> dividerChords() const;
  void makeNavigation();
  void placeNavigation();
  struct DividerKey {
    CanvasUUID column;
    std::optional<SplitPath> path;
    // The panes a split's divider stands between: once one closes, a
    // divider left at the same path is another one.
    std::optional<std::pair<CanvasUUID, CanvasUUID>> between;
    friend bool operator==(const DividerKey&, const DividerKey&) = default;
  };

  void changed();
  void storeColumns();
  std::optional<CanvasStack> buildSaved(const CanvasSavedPane& saved, const MakePane& makePane,
                                        const MakePreview& makePreview);
  // Sets what the preview asks of its canvas to this one.
  void adopt(CanvasPreviewPane& preview);
  // This canvas shows the preview on screen, in a visible window.
  bool sees(const CanvasPreviewPane& preview) const;
  void fitStep(size_t column, double width);
  void fitAll(CanvasColumnFitMode mode);
  void cancelHover();
  void wireDivider(CanvasDividerView& view, size_t column, const std::optional<SplitPath>& path);
  void splitDrag(const CanvasUUID& column, const SplitPath& path, double delta);
  void equalizeDivider(const CanvasUUID& column, const SplitPath& path);

  // None while no live workspaces view shows the canvas.
  const CanvasHostCalls* hostCalls() const;
  CanvasHostCalls host_;
  std::shared_ptr<CanvasSettings> settings_;
  std::shared_ptr<platform::View> scrollView_;  // the clip view: its bounds origin is the scroll position
  std::shared_ptr<CanvasDocument> document_;
  std::shared_ptr<CanvasDocument> pinnedDocument_;
  std::vector<CanvasColumn> columns_;
  mutable std::optional<ColumnLayout> columnLayout_;
  std::vector<std::shared_ptr<CanvasDividerView>> dividerViews_;
  std::vector<DividerKey> dividerKeys_;
  std::weak_ptr<platform::View> lastFocusedPane_;
  bool arranging_ = false;

  struct Outlined {
    CanvasUUID column;
    std::optional<SplitPath> path;
  };
  struct ResizeStart {
    CanvasUUID column;
    double width;
    CanvasStack root;
    platform::Point origin;
  };
  std::shared_ptr<CanvasLogoView> emptySpaceLogo_;
  platform::Rect focusFrameRect_;
  bool controlsUpdatePending_ = false;
  CanvasNavigationSettings navigationSettings_;
  CanvasSidebarSettings jobsSidebarSettings_{true, CanvasSidebarSettings::kDefaultWidth,
                                             CanvasSidebarSettings::Style::minimal};
  // Delivers the sidebar a drag's step leads to; a width of none keeps it.
  void deliverSidebarStep(const SidebarEdgeDrag::Step& step);
  std::optional<SidebarEdgeDrag> sidebarDrag_;
  std::optional<SidebarEdgeDrag::Pull> sidebarPull_;
  bool swipeToPan_ = true;
  std::weak_ptr<platform::View> flashedView_;
  bool hidesTerminals_ = false;
  bool panMode_ = false;
  double pinch_ = 0;
  struct PanStart {
    platform::Point location;  // in the window
    platform::Point origin;    // of the clip view's bounds
  };
  std::optional<PanStart> panStart_;
  // A pan under way, from and to a scroll position, since a media time.
  struct PanMotion {
    double from;
    double to;
    double start;
  };
  std::optional<PanMotion> panMotion_;
  // The viewport's size at the last arrangement: a window that grows or
  // shrinks changes what is in view without moving the scroll position.
  platform::Size arrangedViewportSize_;
  bool fillingColumnsFollow_ = false;
  void fillingColumnsFollow();
  bool stepPan();
  // A scroll position within the document.
  double panLimit(double x) const;
  // After a layout: the scroll position clamped into the document, a pan
  // under way going on.
  void keepPanInDocument();
  // The display frames that step a pan.
  std::shared_ptr<platform::DisplayLink> frameLink_;
  const platform::Window* frameLinkWindow_ = nullptr;
  std::function<bool()> frameStep_;
  // The chrome's context menu while it is open.
  std::shared_ptr<platform::Menu> shownMenu_;
  PanCursor panCursor_ = PanCursor::none;
  // The window shows the pan cursor: the hand while it is one, else what
  // the cursor rectangles under the pointer give.
  void setPanCursor(PanCursor cursor);
  bool restoringNavigatorFocus_ = false;
  std::shared_ptr<CanvasChromeBackdrop> chromeBackdrop_;
  std::shared_ptr<CanvasChromeBackdrop> pinnedBackdrop_;
  // The chrome beside and above the terminal area while the window lets
  // the desktop through: the leading and trailing strips and the
  // navigator's band. An opaque window's host paints it itself.
  std::shared_ptr<NavigationMaterialView> canvasMaterial_ = std::make_shared<NavigationMaterialView>();
  std::shared_ptr<NavigationMaterialView> trailingMaterial_ = std::make_shared<NavigationMaterialView>();
  std::shared_ptr<NavigationMaterialView> navigationMaterial_ = std::make_shared<NavigationMaterialView>();
  std::shared_ptr<CanvasFocusClipView> focusClip_;
  std::shared_ptr<CanvasFocusFrameView> focusFrame_;
  std::shared_ptr<CanvasResizeOutlineView> resizeOutline_;
  std::shared_ptr<CanvasDividerView> trailingEdge_ = std::make_shared<CanvasDividerView>();
  std::shared_ptr<CanvasNavigationView> navigation_;
  std::optional<size_t> trailingColumn_;
  // The column a drag of the trailing edge resizes, by identity: columns
  // that close meanwhile leave it alone, and its own closing ends the
  // resizing.
  std::optional<CanvasUUID> trailingDragColumn_;
  std::optional<Outlined> outlined_;
  std::optional<ResizeStart> resizeStart_;
  std::shared_ptr<bool> resizeHover_;  // set to true to cancel the pending hover
  std::weak_ptr<platform::View> hoveredHandle_;
  std::vector<std::weak_ptr<platform::View>> flashedLeaves_;
};

// The window's preferences in the canvas's terms, and back.
CanvasSidebarSettings canvasSidebar(const JobsSidebarSettings& settings);
JobsSidebarSettings jobsSidebar(const CanvasSidebarSettings& settings);
CanvasNavigationSettings canvasNavigation(const NavigationBarSettings& settings);
NavigationBarSettings navigationBar(const CanvasNavigationSettings& settings);

}  // namespace orvane
