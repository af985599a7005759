// The workspace overview: a full-window view that shows every pane of
// every workspace of one window as a tile, workspace by workspace and
// column by column as on the canvas. It keeps the tiles, their layout,
// the headings and the selection, draws the workspaces' outlines and the
// pin marks, and animates its tiles when it opens, closes or re-arranges.
//
// The overview reaches its window only through `OverviewHost` (the
// workspaces view, its canvases and the window's focus), and lays tiles out
// with the canvas's grid through `OverviewGridLayout`; the arrangement
// draft reaches it as the plain `OverviewDraftWorkspace` records that the
// host brings up to date.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/canvas/OverviewColumns.h"
#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/window/OverviewHintView.h"
#include "OrvaneApp/window/OverviewMiniature.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/View.h"
#include "platform/corevideo/DisplayLink.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

// The keys the overview reads, as XKB key codes (evdev + 8), and the
// modifiers that make a chord.
namespace overview_keys {
inline constexpr uint16_t escape = 9;
inline constexpr uint16_t returnKey = 36;
inline constexpr uint16_t space = 65;
inline constexpr uint16_t enter = 104;
inline constexpr uint16_t up = 111;
inline constexpr uint16_t left = 113;
inline constexpr uint16_t right = 114;
inline constexpr uint16_t down = 116;
inline constexpr uint32_t chordModifiers =
    platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;
}  // namespace overview_keys

// The grid's input and answer, and the metrics it lays out with.
struct OverviewGridMetrics {
  double margin = 32;
  double gap = 48;
  double innerGap = 6;
  double nameHeight = 20;
  double labelHeight = 0;
  double maximumScale = 0.6;
};

struct OverviewGridWorkspace {
  std::vector<std::vector<platform::Size>> columns;
  friend bool operator==(const OverviewGridWorkspace&, const OverviewGridWorkspace&) = default;
};

struct OverviewGridFrames {
  std::vector<platform::Rect> frames;
  std::vector<platform::Rect> workspaceFrames;
  std::vector<std::vector<size_t>> rows;
};

// A stop of the draft a picked pane steps through: a gap of a workspace (a
// new column at an index) or one of its columns.
struct OverviewDraftStop {
  std::string workspace;
  bool gap = true;
  size_t index = 0;
  friend bool operator==(const OverviewDraftStop&, const OverviewDraftStop&) = default;
};

// Where a moved pane lands: a new column at an index of a workspace, or
// above or below a pane in that pane's column.
struct OverviewDraftTarget {
  enum class Kind { newColumn, stack };
  Kind kind = Kind::newColumn;
  std::string workspace;
  size_t index = 0;
  std::string pane;
  bool below = false;
  friend bool operator==(const OverviewDraftTarget&, const OverviewDraftTarget&) = default;
};

// The tile frames by pane, and how far a workspace's reach extends.
struct OverviewPlacement {
  std::vector<std::pair<std::string, platform::Rect>> frames;
  platform::Size outset;
};

// The draft's editing rules, which the canvas owns: moves, resizes and
// their limits, and the insertion bar's geometry. Each answers whether the
// draft changed, or the description of the change.
class OverviewDraftRules {
 public:
  virtual ~OverviewDraftRules() = default;
  // The draft brought up to date with the live arrangement: panes gone
  // dropped, new ones inserted, the draft's order kept for the rest.
  virtual OverviewDraft follow(const OverviewDraft& draft, const OverviewDraft& live) const = 0;
  virtual bool move(OverviewDraft& draft, const std::string& pane, const OverviewDraftTarget& target) const = 0;
  virtual bool resizeColumn(OverviewDraft& draft, const std::string& column, double by) const = 0;
  virtual bool moveDivider(OverviewDraft& draft, const std::string& column, size_t below, double by) const = 0;
  virtual std::optional<std::string> dragColumnEdge(OverviewDraft& draft, const std::string& column, double by,
                                                    double drawnWidth) const = 0;
  virtual std::optional<std::string> dragDivider(OverviewDraft& draft, const std::string& column, size_t below,
                                                 double by, double drawnHeight) const = 0;
  // Where a dragged pane would land under a point, with its bar.
  virtual std::optional<std::pair<OverviewDraftTarget, platform::Rect>> target(
      const OverviewDraft& draft, platform::Point point, const std::string& dragging,
      const OverviewPlacement& placement) const = 0;
  virtual std::optional<platform::Rect> bar(const OverviewDraft& draft, const OverviewDraftStop& stop, size_t slot,
                                            const OverviewPlacement& placement) const = 0;
};

// Plain queries of a draft, the same for every rule set.
namespace overview_draft {
// Per workspace with columns: gap 0, column 0, gap 1, ..., the last gap.
std::vector<OverviewDraftStop> stops(const OverviewDraft& draft);
// A column's panes + 1; a gap has none.
size_t slotCount(const OverviewDraft& draft, const OverviewDraftStop& stop);
struct Location {
  size_t workspace = 0;
  size_t column = 0;
  size_t index = 0;
};
std::optional<Location> location(const OverviewDraft& draft, const std::string& pane);
// The index in stops() of the pane's column, and its place in the column.
std::optional<std::pair<size_t, size_t>> start(const OverviewDraft& draft, const std::string& pane);
std::optional<OverviewDraftTarget> target(const OverviewDraft& draft, const OverviewDraftStop& stop, size_t slot);
std::optional<size_t> workspaceIndex(const OverviewDraft& draft, const std::string& workspace);
}  // namespace overview_draft

// Of the frame at an index, the nearest other frame ahead in a direction.
using OverviewGridNeighbor =
    std::function<std::optional<size_t>(const std::vector<platform::Rect>&, size_t index, int dx, int dy)>;

using OverviewGridLayout = std::function<OverviewGridFrames(const std::vector<OverviewGridWorkspace>&,
                                                            platform::Rect, const OverviewGridMetrics&)>;

class OverviewHost {
 public:
  virtual ~OverviewHost() = default;
  virtual std::vector<OverviewLiveWorkspace> overviewWorkspaces() const = 0;
  virtual std::optional<std::string> selectedWorkspaceID() const = 0;
  // The window's focused pane (terminal or preview), if any.
  virtual const platform::View* focusedPane() const = 0;
  virtual std::string paneTitle(const platform::View& pane) const = 0;
  // The status of the pane's sidebar row.
  virtual WorkspaceSidebarStatus paneStatus(const OverviewPane& pane) const = 0;
  // The program icon the pane's sidebar row shows.
  virtual PaneIcon paneIcon(const OverviewPane& pane) const = 0;
  virtual void refreshPreviewThumbnail(platform::View& preview) = 0;
  // The draft brought up to date with the live arrangement: panes gone
  // dropped, new ones inserted.
  virtual OverviewDraft followDraft(const OverviewDraft& draft) const = 0;
  // The pointer in window coordinates, when it is known.
  virtual std::optional<platform::Point> pointerInWindow() const = 0;
  // Whether a re-arrangement animates: a selected workspace whose canvas
  // animates, and no reduced motion.
  virtual bool animatesArrangement() const = 0;
  // The pane's current picture: a terminal's last drawn frame, a
  // preview's thumbnail.
  virtual std::optional<OverviewPicture> picture(const OverviewPane& /*pane*/) const = 0;
  // Monotonic media time in seconds.
  virtual double mediaTime() const = 0;
  // Whether the view is still a terminal or preview of the window.
  virtual bool isPane(const platform::View& /*view*/) const = 0;
  virtual void dismissOverview(bool /*restoringFocus*/, const std::shared_ptr<platform::View>& /*choosing*/,
                               bool /*discarding*/) = 0;
  // The live arrangement of every workspace, as a draft.
  virtual OverviewDraft arrangeSnapshot() const = 0;
  // Posted as a high-priority accessibility announcement.
  virtual void announce(const std::string& /*text*/) = 0;
  virtual void beep() = 0;
};

// A rounded rectangle the overview draws, in its own flipped coordinates.
struct OverviewMark {
  enum class Color { accent, label };
  platform::Rect rect;
  double radius = 0;
  Color fill = Color::label;
  double fillAlpha = 0;
  std::optional<Color> stroke;
  double strokeAlpha = 0;
  double lineWidth = 0;
  friend bool operator==(const OverviewMark&, const OverviewMark&) = default;
};

class WorkspaceOverview : public platform::View {
 public:
  static constexpr double kOpenDuration = 0.3;
  static constexpr double kCloseDuration = 0.25;
  static constexpr double kArrangeDuration = 0.2;
  static constexpr platform::Size kOutlineInset{10, 8};
  static constexpr double kHintRoom = OverviewHintView::kHeight + 14;
  static constexpr platform::Size kDefaultPaneSize{640, 400};
  static OverviewGridMetrics metrics() { return {}; }

  struct Tile {
    std::shared_ptr<platform::View> view;
    OverviewPaneKind kind = OverviewPaneKind::other;
    std::string paneID;  // a fresh identifier for a view that is no pane
    std::string workspace;
    std::string title;
    std::string workspaceTitle;
    platform::Rect frame;
    std::optional<std::string> column;
    size_t stackIndex = 0;
  };

  // Tile index ranges of a workspace's last pinned and first unpinned column.
  struct IndexRange {
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return end <= begin; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
  };
  using PinMark = std::pair<IndexRange, IndexRange>;

  // One running animation of the tiles.
  struct Motion {
    double start = 0;
    double duration = 0;
    bool closing = false;
    std::vector<platform::Rect> from;
    std::vector<double> fromAlpha;
    std::optional<std::vector<platform::Rect>> to;
    std::vector<double> toAlpha;
    std::pair<double, double> chrome{1, 1};
    std::function<void()> completion;
  };

  // The pane being moved with the keyboard.
  struct Pick {
    std::string pane;
    OverviewDraftStop stop;
    size_t slot = 0;
    bool moved = false;
  };

  // A gap the user can resize at: a column's trailing edge, or the
  // divider between two stacked panes.
  struct Handle {
    enum class Kind { column, divider };
    Kind kind = Kind::column;
    std::string column;
    std::vector<size_t> tiles;  // a column's tiles; a divider's upper, lower
    size_t below = 0;           // a divider's upper pane within the column
    friend bool operator==(const Handle&, const Handle&) = default;
  };

  // Panes' places on the canvas in overview coordinates, by view identity.
  using PlaceMap = std::vector<std::pair<const platform::View*, platform::Rect>>;

  // A heading over a workspace: its name, drawn in the accent colour for
  // the selected workspace.
  class Heading : public platform::View {
   public:
    using View::View;
    bool isFlipped() const override { return true; }
    void draw(const platform::Rect& dirty) override;
    // Read as a label, as the name is drawn.
    platform::AccessibilityProperties accessibilityProperties() const override {
      return {.role = platform::AccessibilityRole::staticText, .label = text};
    }
    std::string text;
    bool accent = false;
    double alpha = 1;
  };

  // The accent-coloured bar where a moved pane would land.
  class DropBar : public platform::View {
   public:
    using View::View;
    void draw(const platform::Rect& dirty) override;
    double alpha = 1;
  };

  static std::shared_ptr<WorkspaceOverview> make(platform::Rect frame, std::weak_ptr<OverviewHost> host,
                                                 OverviewGridLayout grid);

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }

  static constexpr const char* kAccessibilityLabel =
      "All terminals. Click a terminal to focus it. Drag it to move it, or drag a gap to resize; Space picks up the "
      "selected one, the arrow keys choose where it goes and Space drops it; Ctrl+Shift+Alt and an arrow key "
      "resizes it. Changes apply when the overview closes. Escape closes it without them.";

  // A group whose label tells how to use it; the miniatures are its
  // buttons and the hint bar its text.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = kAccessibilityLabel};
  }

  void reload();
  void layout() override;
  // The refresh of each display frame: steps the motion and shows every
  // pane's current picture. It runs while the overview is in a window.
  void refreshMiniatures();
  void viewDidMoveToWindow() override;
  // Before the host removes it: no more refreshes, no pending hover.
  void stop();
  bool isRefreshing() const { return refreshing_; }
  void draw(const platform::Rect& dirty) override;
  // What draw() painted last, in order.
  const std::vector<OverviewMark>& drawnMarks() const { return drawn_; }
  std::vector<OverviewMark> marks(platform::Rect dirty) const;
  std::optional<platform::Rect> pinMarkRect(const PinMark& mark) const;

  void select(size_t index);
  void hideSelection();
  void updateHighlight();
  void highlightUnderPointer();
  std::optional<size_t> tileIndex(const std::string& paneID) const;

  // Arranging: the draft is present from the host's opening to its
  // closing of the overview.
  void setDraftRules(std::shared_ptr<const OverviewDraftRules> rules) { rules_ = std::move(rules); }
  void setDraft(std::optional<OverviewDraft> draft) { draft_ = std::move(draft); }
  void startDraft();
  std::optional<OverviewDraft> endDraft();
  std::shared_ptr<platform::View> arrangeStartFocus() const { return arrangeStartFocus_.lock(); }

  // Keyboard arrangement.
  void announce(const std::string& text);
  std::string describe(const std::string& pane) const;
  std::string describe(const OverviewDraftTarget& target) const;
  OverviewPlacement placement() const;
  void pickUp();
  void movePick(int dx, int dy);
  void showPick();
  void dropPick();
  void endPick();
  void refreshPick();
  const std::optional<Pick>& keyboardPick() const { return keyboardPick_; }
  // The pick's place when moving there changes the draft.
  std::optional<OverviewDraftTarget> keyboardTarget() const;
  // Space while browsing, and the picking keys; false for keys it leaves.
  bool handlePickKey(const platform::KeyEvent& event);

  // Resizing at the gaps and with Option-Command-arrows.
  std::vector<std::pair<platform::Rect, Handle>> handles() const;
  std::optional<Handle> handle(platform::Point point) const;
  // Over the handles, the resize cursor of their direction.
  std::vector<platform::CursorRect> cursorRects() const override;
  std::pair<OverviewDraft, std::optional<std::string>> resized(const Handle& handle, platform::Point delta,
                                                               const std::vector<platform::Rect>& frames,
                                                               const OverviewDraft& draft) const;
  void previewResize(const Handle& handle, platform::Point delta, const std::vector<platform::Rect>& frames,
                     const OverviewDraft& draft);
  bool handleArrangeKey(const platform::KeyEvent& event);
  // Pointer and keys.
  View* hitTest(platform::Point point) override;
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  // The pointer over the overview, so that resting on a gap outlines it.
  std::vector<platform::TrackingArea> trackingAreas() const override;
  void mouseMoved(const platform::MouseEvent& event) override;
  void mouseExited(const platform::MouseEvent& event) override;
  void scrollWheel(const platform::ScrollEvent&) override {}
  void keyDown(const platform::KeyEvent& event) override;
  void cancelOperation();
  // A pinch: `begins` for the first event of a gesture.
  void magnify(double magnification, bool begins);
  void magnify(const platform::GestureEvent& event) override { magnify(event.magnification, event.begins); }
  void activate(size_t index);
  void hoverTile(size_t index, bool inside);
  void updateDropTarget(platform::Point point, size_t dragging);
  void cancelDrag();
  bool isDragging() const { return arrangeDrag_.has_value(); }
  const std::optional<OverviewDraftTarget>& dropTarget() const { return dropTarget_; }
  const std::optional<OverviewDraft>& draft() const { return draft_; }
  bool isArranging() const { return draft_.has_value(); }

  // Motion: opening, closing and re-arranging.
  void animateOpen(const PlaceMap& places);
  void animateClose(const PlaceMap& places, std::function<void()> completion);
  void applyMotion(bool finishing);
  void finishMotion() { applyMotion(true); }
  void relayout();
  bool isAnimating() const { return motion_.has_value(); }
  bool isClosing() const { return motion_ && motion_->closing; }
  const std::optional<Motion>& motion() const { return motion_; }
  static double eased(double t);

  const std::vector<Tile>& tiles() const { return tiles_; }
  const std::vector<std::shared_ptr<OverviewMiniature>>& miniatures() const { return miniatures_; }
  const std::vector<std::shared_ptr<Heading>>& headings() const { return headings_; }
  const OverviewGridFrames& grid() const { return grid_; }
  const std::vector<PinMark>& pinMarks() const { return pinMarks_; }
  const std::vector<std::string>& shownWorkspaces() const { return shownWorkspaces_; }
  std::optional<size_t> selectedGroup() const { return selectedGroup_; }
  size_t selection() const { return selection_; }
  bool showsSelection() const { return showsSelection_; }
  double chromeAlpha() const { return chromeAlpha_; }
  std::set<size_t>& outlined() { return outlined_; }
  OverviewHintView& hint() const { return *hint_; }
  DropBar& dropBar() const { return *dropBar_; }
  // How many times the grid was computed, so that a kept grid shows.
  int gridComputations() const { return gridComputations_; }
  // The grid's neighbour rule for arrow keys.
  void setGridNeighbor(OverviewGridNeighbor neighbor) { gridNeighbor_ = std::move(neighbor); }

 private:
  struct ShownColumn {
    std::vector<std::pair<OverviewPane, platform::Size>> panes;
    std::string title;
    bool pinned = false;
    std::optional<std::string> id;
  };
  struct Shown {
    std::string workspace;
    std::string name;
    std::vector<ShownColumn> columns;
  };
  struct Entry {
    Tile tile;
    platform::Size size;
  };

  WorkspaceOverview(platform::Rect frame, std::weak_ptr<OverviewHost> host, OverviewGridLayout grid);
  std::vector<Shown> shown(const OverviewHost& host);
  std::vector<Shown> shownLive(const OverviewHost& host) const;
  std::vector<Shown> shownDraft(const OverviewHost& host);
  void buildEntries(const std::vector<Shown>& shown, OverviewHost& host, std::vector<Entry>& entries,
                    std::vector<OverviewGridWorkspace>& input, std::vector<PinMark>& marks) const;
  void layoutGrid(std::vector<OverviewGridWorkspace> input);
  void updateHeadings(const std::vector<Shown>& shown, const std::optional<std::string>& selected);
  void updateMiniatures();
  size_t chooseSelection(const platform::View* remembered, const OverviewHost& host) const;
  platform::Rect insetDefault(size_t tile) const;
  Motion motionFrom(const PlaceMap& places) const;
  void abandonMotion();
  bool applyArrangeKey(uint16_t keyCode);
  void keepDrag(const std::vector<std::string>& previousPanes,
                const std::vector<std::pair<std::string, platform::Rect>>& frames);
  void liftMiniature(size_t tile);
  void endGesture(platform::Point point);
  std::optional<size_t> tileAt(platform::Point point) const;
  platform::Point localPoint(const platform::MouseEvent& event) const;
  void outlineColumn(const std::string& column);

  std::weak_ptr<OverviewHost> host_;
  OverviewGridLayout gridLayout_;
  std::vector<Tile> tiles_;
  OverviewGridFrames grid_;
  std::optional<std::pair<std::vector<OverviewGridWorkspace>, platform::Rect>> gridInput_;
  std::vector<std::shared_ptr<Heading>> headings_;
  size_t selection_ = 0;
  bool showsSelection_ = false;
  bool checkedPointer_ = false;
  std::optional<Motion> motion_;
  double chromeAlpha_ = 1;
  std::vector<std::shared_ptr<OverviewMiniature>> miniatures_;
  bool updating_ = false;
  std::optional<size_t> selectedGroup_;
  std::vector<std::string> shownWorkspaces_;
  std::vector<PinMark> pinMarks_;
  std::optional<OverviewDraft> draft_;
  std::shared_ptr<const OverviewDraftRules> rules_;
  std::weak_ptr<platform::View> arrangeStartFocus_;
  std::optional<Pick> keyboardPick_;
  // The mouse gesture in progress.
  struct ArrangeDrag {
    enum class Kind { pending, pane, resize };
    Kind kind = Kind::pending;
    std::string pane;
    platform::Point start;
    // Where the pointer was last seen, for a target found again after the
    // tiles change under a still pointer.
    platform::Point last;
    platform::Rect origin;
    Handle handle;
    std::vector<platform::Rect> frames;
    OverviewDraft draft;
  };
  std::optional<ArrangeDrag> arrangeDrag_;
  std::optional<OverviewDraftTarget> dropTarget_;
  std::unique_ptr<platform::DispatchTimer> hoverWork_;
  // Steps the motion and the pictures once per frame while in a window.
  std::unique_ptr<platform::DisplayLink> refreshLink_;
  double pinch_ = 0;
  OverviewGridNeighbor gridNeighbor_;
  std::shared_ptr<DropBar> dropBar_;
  std::shared_ptr<OverviewHintView> hint_;
  std::set<size_t> outlined_;
  std::vector<OverviewMark> drawn_;
  int gridComputations_ = 0;
  bool refreshing_ = false;
};

}  // namespace orvane
