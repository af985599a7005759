// The canvas's construction, its stored state and its read-only queries.
#include "OrvaneApp/canvas/TerminalCanvasView.h"

#include <algorithm>

#include "OrvaneApp/canvas/PinnedColumns.h"
#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "platform/corevideo/DisplayLink.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Rect;
using platform::View;

// The settings must not be null, since metrics() dereferences them unchecked. The three scheduling
// hooks are set before the first layout.
TerminalCanvasView::TerminalCanvasView(Rect frame, std::shared_ptr<CanvasSettings> settings)
    : WorkspaceCanvas(frame),
      settings_(std::move(settings)),
      scrollView_(std::make_shared<View>()),
      document_(std::make_shared<CanvasDocument>()),
      pinnedDocument_(std::make_shared<CanvasDocument>()),
      emptySpaceLogo_(std::make_shared<CanvasLogoView>(std::string(OrvaneLogo::braille))),
      chromeBackdrop_(std::make_shared<CanvasChromeBackdrop>()),
      pinnedBackdrop_(std::make_shared<CanvasChromeBackdrop>()),
      focusClip_(std::make_shared<CanvasFocusClipView>()),
      focusFrame_(std::make_shared<CanvasFocusFrameView>()),
      resizeOutline_(std::make_shared<CanvasResizeOutlineView>()) {
  scheduleAfter = [](double seconds, std::function<void()> work) {
    platform::DispatchQueue::main().asyncAfter(
        std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(seconds)),
        [work = std::move(work)] { work(); });
  };
  scheduleSoon = [](std::function<void()> work) { platform::DispatchQueue::main().async([work = std::move(work)] { work(); }); };
  // The canvas owns the link, so the link never outlives it.
  eachFrame = [this](std::function<bool()> step) {
    // Without a window there is no display to follow, so the caller hears false and the step is
    // not kept. A move to another window replaces the link; the stored window pointer serves for
    // that comparison.
    platform::Window* shown = window();
    if (shown == nullptr) return false;
    if (!frameLink_ || frameLinkWindow_ != shown) {
      frameLinkWindow_ = shown;
      frameLink_ = platform::DisplayLink::create(*shown, [this] {
        // There is one step at a time. When it answers false, or none is set, it is dropped and
        // the link stops until the next call of eachFrame starts it again.
        if (!frameStep_ || !frameStep_()) {
          frameStep_ = nullptr;
          frameLink_->stop();
        }
      });
    }
    if (!frameLink_) return false;
    // A new step replaces one still running, which is then not called again and gets no notice of
    // it.
    frameStep_ = std::move(step);
    frameLink_->start();
    return true;
  };
  scrollView_->addSubview(document_);
  // The backdrops go into their documents ahead of the panes, so that panes added later are drawn
  // over them.
  chromeBackdrop_->setHidden(true);
  document_->addSubview(chromeBackdrop_);
  emptySpaceLogo_->setHidden(true);
  document_->addSubview(emptySpaceLogo_);
  pinnedBackdrop_->setHidden(true);
  pinnedDocument_->addSubview(pinnedBackdrop_);
  pinnedDocument_->setHidden(true);
  for (const auto& material : {canvasMaterial_, trailingMaterial_, navigationMaterial_}) material->setHidden(true);
  // Later subviews lie on top: the two side materials under the scrolling strip, the pinned
  // document over it, then the navigator's band, the focus and resize outlines, and the trailing
  // handle last, where it gets the pointer first.
  addSubview(canvasMaterial_);
  addSubview(trailingMaterial_);
  addSubview(scrollView_);
  addSubview(pinnedDocument_);
  addSubview(navigationMaterial_);
  focusClip_->addSubview(focusFrame_);
  focusClip_->addSubview(resizeOutline_);
  addSubview(focusClip_);
  configureTrailingEdge();
  addSubview(trailingEdge_);
  // No host is attached yet, so this layout runs with the default chrome and a titlebar height of
  // 0.
  layout();
}

// Stores the columns without laying them out or calling onChange; that is left to the caller.
void TerminalCanvasView::setColumns(std::vector<CanvasColumn> columns) {
  columns_ = std::move(columns);
  storeColumns();
}

// To be called after every edit of columns_. pinnedCount() relies on the pinned columns standing
// first, and the cached layout holds column indices and raw panel pointers that an edit can make
// stale.
void TerminalCanvasView::storeColumns() {
  PinnedColumns::keepLeading(columns_, &CanvasColumn::pinned);
  columnLayout_.reset();
}

void TerminalCanvasView::changed() {
  if (onChange) onChange();
}

CanvasMetrics TerminalCanvasView::metrics() const {
  const CanvasHostCalls* host = hostCalls();
  return CanvasMetrics{bounds().size, settings_->chromeWidth, jobsSidebarSettings_, navigationSettings_,
                       host ? host->workspaceTitlebarHeight() : 0};
}

CanvasChrome TerminalCanvasView::windowChrome() const {
  const CanvasHostCalls* host = hostCalls();
  return host ? host->chrome() : CanvasChrome{};
}

std::optional<CanvasColor> TerminalCanvasView::navigatorLineColor() const {
  const CanvasHostCalls* host = hostCalls();
  return host ? host->navigatorLineColor() : std::nullopt;
}

size_t TerminalCanvasView::pinnedCount() const {
  // Counts the leading run and stops at the first unpinned column, so the result is also the index
  // of that column.
  size_t count = 0;
  while (count < columns_.size() && columns_[count].pinned) ++count;
  return count;
}

double TerminalCanvasView::pinnedWidth() const {
  const size_t count = pinnedCount();
  if (count == 0) return 0;
  double width = 0;
  for (size_t i = 0; i < count; ++i) width += columns_[i].width;
  // Gaps lie between columns, not after the last: with a gap of 10, widths of 300 and 400 give
  // 710. The early return keeps count - 1 from wrapping round at zero.
  return width + gap() * double(count - 1);
}

// Where the unpinned columns begin: the pinned width and one more gap, so 710 becomes 720 with a
// gap of 10.
double TerminalCanvasView::pinnedOffset() const { return pinnedCount() > 0 ? pinnedWidth() + gap() : 0; }

double TerminalCanvasView::pinnedVisibleWidth() const {
  // Pinned columns can be wider than the terminal area, which then limits what shows of them.
  return std::min(metrics().terminalArea().size.width, pinnedWidth());
}

// The viewport in the coordinates of currentColumnLayout(), where unpinned frames are moved right
// by the same offset.
Rect TerminalCanvasView::navigationViewport() const { return viewport().offsetBy(pinnedOffset(), 0); }

double TerminalCanvasView::fittingColumnWidth() const { return std::max(scrollView_->bounds().size.width, 80.0); }

double TerminalCanvasView::stackHeight() const {
  const auto insets = metrics().frameInsets();
  // The inner floor covers a view without height, the outer one insets that use up the rest, so
  // the height is at least 1. A height of 600 with insets of 10 and 10 gives 580.
  return std::max(std::max(scrollView_->bounds().size.height, 1.0) - insets.top - insets.bottom, 1.0);
}

double TerminalCanvasView::panLimit() const {
  // The furthest scroll position: a document of 1500 in a viewport of 1000 can move by 500, a
  // narrower one by 0.
  return std::max(0.0, document_->bounds().size.width - viewport().size.width);
}

std::optional<size_t> TerminalCanvasView::columnIndex(const CanvasUUID& id) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].id == id) return i;
  }
  return std::nullopt;
}

std::optional<size_t> TerminalCanvasView::columnIndexContaining(const View* pane) const {
  // Previews are looked up in the split trees, because the cached map holds terminals alone.
  if (const auto* preview = dynamic_cast<const CanvasPreviewPane*>(pane)) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (canvasStackContains(columns_[i].root, preview)) return i;
    }
    return std::nullopt;
  }
  if (dynamic_cast<const CanvasTerminalPane*>(pane) == nullptr) return std::nullopt;
  const auto& map = currentColumnLayout().columnOfTerminal;
  const auto found = map.find(pane);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

std::optional<TerminalCanvasView::PaneLocation> TerminalCanvasView::location(const CanvasTerminalPane* terminal) const {
  const ColumnLayout& layout = currentColumnLayout();
  const auto found = layout.columnOfTerminal.find(terminal);
  if (found == layout.columnOfTerminal.end()) return std::nullopt;
  // The map gives the column, so the search for the panel is confined to that column's entry.
  for (CanvasPanelView* panel : layout.columns[found->second].panels) {
    if (&panel->terminal() == terminal) return PaneLocation{found->second, panel};
  }
  return std::nullopt;
}

std::vector<View*> TerminalCanvasView::paneViews(size_t column) const {
  if (column >= columns_.size()) return {};
  return canvasStackPaneViews(columns_[column].root);
}

std::vector<View*> TerminalCanvasView::paneViews() const {
  std::vector<View*> out;
  for (const CanvasColumn& column : columns_) canvasStackAppendPaneViews(column.root, out);
  return out;
}

std::vector<CanvasPanelView*> TerminalCanvasView::panels() const {
  std::vector<CanvasPanelView*> out;
  for (const CanvasColumn& column : columns_) canvasStackAppendPanels(column.root, out);
  return out;
}

std::vector<CanvasTerminalPane*> TerminalCanvasView::terminalPanes() const {
  std::vector<CanvasTerminalPane*> out;
  for (CanvasPanelView* panel : panels()) out.push_back(&panel->terminal());
  return out;
}

std::vector<CanvasPreviewPane*> TerminalCanvasView::previewPanes() const {
  std::vector<CanvasPreviewPane*> out;
  for (const CanvasColumn& column : columns_) canvasStackAppendPreviews(column.root, out);
  return out;
}

namespace {

// Turns raw pane pointers into owning ones. Each pane must already be owned by a shared pointer,
// as shared_from_this() requires.
template <typename Pane>
std::vector<std::shared_ptr<View>> held(const std::vector<Pane*>& panes) {
  std::vector<std::shared_ptr<View>> out;
  out.reserve(panes.size());
  for (Pane* pane : panes) out.push_back(pane->shared_from_this());
  return out;
}

}  // namespace

std::vector<std::shared_ptr<View>> TerminalCanvasView::panes() const { return held(paneViews()); }

std::vector<std::shared_ptr<View>> TerminalCanvasView::terminals() const { return held(terminalPanes()); }

std::vector<std::shared_ptr<View>> TerminalCanvasView::previews() const { return held(previewPanes()); }

// Terminals and previews count alike towards the limit of 256.
bool TerminalCanvasView::isFull() const { return paneViews().size() >= kMaximumPanes; }

int TerminalCanvasView::defaultColumns() const {
  // newTerminalColumns is a public field that can hold anything, so it is limited on reading: 10
  // gives 20 and 900 gives 500.
  return std::clamp(newTerminalColumns, kMinimumTerminalColumns, kMaximumTerminalColumns);
}

// A preview's title wins, then the focused terminal's, then that of the first in the list; an
// empty list gets the application's name.
std::string TerminalCanvasView::title(const std::vector<CanvasPanelView*>& list, const CanvasPreviewPane* preview) const {
  if (preview) return preview->title();
  if (list.empty()) return "Orvane";
  for (CanvasPanelView* panel : list) {
    if (panel->terminal().isPaneFocused()) return panel->terminal().paneTitle();
  }
  return list.front()->terminal().paneTitle();
}

View* TerminalCanvasView::titlePane(size_t column) const {
  const auto list = paneViews(column);
  if (list.empty()) return nullptr;
  View* focused = focusedPane().get();
  for (View* pane : list) {
    const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane);
    // A terminal may report focus itself, while a preview is known by the remembered pane. The
    // first match from the top wins.
    if ((terminal && terminal->isPaneFocused()) || pane == focused) return pane;
  }
  return list.front();
}

TerminalSidebarView* TerminalCanvasView::terminalSidebar() const {
  const CanvasHostCalls* host = hostCalls();
  return host && host->terminalSidebar ? host->terminalSidebar() : nullptr;
}

bool TerminalCanvasView::isOnScreen(const View& view) const {
  // A pane's frame is in its document's coordinates. Pinned panes are therefore tested against the
  // pinned document, the others against the viewport, whose origin is the scroll position.
  if (view.superview() == pinnedDocument_.get()) return !view.frame().intersection(pinnedDocument_->bounds()).isEmpty();
  return !view.frame().intersection(viewport()).isEmpty();
}

// The calls are usable just as long as their holder lives; callers take null as having no host and
// use their defaults.
const CanvasHostCalls* TerminalCanvasView::hostCalls() const { return host_.holder.expired() ? nullptr : &host_; }

bool TerminalCanvasView::isSelectedWorkspace() const {
  const CanvasHostCalls* host = hostCalls();
  return host && host->isShown();
}

std::shared_ptr<View> TerminalCanvasView::focusedPane() const {
  auto pane = lastFocusedPane_.lock();
  if (!pane) return nullptr;
  // The remembered pane may have moved to another canvas since, so it counts only while it still
  // names this one.
  if (const auto* preview = dynamic_cast<const CanvasPreviewPane*>(pane.get())) {
    return preview->canvas() == this ? pane : nullptr;
  }
  const CanvasMember* member = dynamic_cast<const CanvasMember*>(pane.get());
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane.get())) {
    // A terminal's canvas is known by the panel around it, so a terminal outside a panel yields
    // null.
    member = dynamic_cast<const CanvasPanelView*>(terminal->superview());
  }
  return member && member->canvas() == this ? pane : nullptr;
}

void TerminalCanvasView::setFocusedPane(View* pane) {
  View* previous = lastFocusedPane_.lock().get();
  // Stored before the appearance updates, so that both previews refresh with the new pane already
  // recorded. A null pane clears the memory.
  lastFocusedPane_ = pane ? pane->weak_from_this() : std::weak_ptr<View>();
  if (previous == pane) return;
  if (auto* preview = dynamic_cast<CanvasPreviewPane*>(previous)) preview->updateAppearance();
  if (auto* preview = dynamic_cast<CanvasPreviewPane*>(pane)) preview->updateAppearance();
}

std::optional<size_t> TerminalCanvasView::focusedColumnIndex() const {
  // A focused preview goes first; otherwise the host's focused terminal decides, and one on
  // another canvas has no column here.
  if (auto* preview = dynamic_cast<CanvasPreviewPane*>(focusedPane().get())) {
    if (const auto column = columnIndexContaining(preview)) return column;
  }
  const CanvasHostCalls* host = hostCalls();
  View* terminal = host ? host->focusedTerminal() : nullptr;
  return dynamic_cast<CanvasTerminalPane*>(terminal) ? columnIndexContaining(terminal) : std::nullopt;
}

// Built on first use and kept until storeColumns() drops it, so a returned reference must not be
// held across a change of the columns. The frames are those at the time of building.
const TerminalCanvasView::ColumnLayout& TerminalCanvasView::currentColumnLayout() const {
  if (columnLayout_) return *columnLayout_;
  ColumnLayout layout;
  const double offset = pinnedOffset();
  for (size_t i = 0; i < columns_.size(); ++i) {
    const CanvasColumn& column = columns_[i];
    Rect frame = canvasStackExtent(column.root);
    // Unpinned columns start from 0 in their own document. With 300 of pinned width and a gap of
    // 10, a column at 0 is reported at 310, which puts both documents in one row.
    if (!column.pinned) frame = frame.offsetBy(offset, 0);
    auto& entry = layout.columns.emplace_back(ColumnLayout::Entry{column.id, frame, canvasStackPanels(column.root)});
    for (CanvasPanelView* panel : entry.panels) layout.columnOfTerminal[&panel->terminal()] = i;
  }
  columnLayout_ = std::move(layout);
  return *columnLayout_;
}

}  // namespace orvane
