/*
 * Lets the delegate drive a canvas through its own interface, translating each call into one on
 * the TerminalCanvasView. Panes cross the border in both directions: paneView and heldPaneView
 * turn a delegate's pane into the view behind it, while paneFace and terminalFace turn a view back
 * into a face. Settings are converted between the two sides' types, and the canvas's change
 * callbacks are routed to the handlers set on this object. The canvas owns its face, and the face
 * refers back to the canvas without owning it.
 */
#include "OrvaneApp/app/DelegateCanvasView.h"

#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

// The const is cast away because the pane is asked for its terminal through a non-const reference;
// nothing is changed here. The casts go from the delegate's interface to the view class of the
// same object, and the result is null for a pane that is neither a terminal nor a preview.
platform::View* paneView(const DelegatePane& pane) {
  auto& held = const_cast<DelegatePane&>(pane);
  if (DelegateTerminal* terminal = held.asTerminal()) return dynamic_cast<TerminalView*>(terminal);
  return dynamic_cast<PreviewView*>(&held);
}

// The pointer shares ownership of the view itself, so the view stays alive while the canvas takes
// it over. A null pane gives null.
std::shared_ptr<platform::View> heldPaneView(const std::shared_ptr<DelegatePane>& pane) {
  platform::View* view = pane ? paneView(*pane) : nullptr;
  return view != nullptr ? view->shared_from_this() : nullptr;
}

std::shared_ptr<DelegateTerminal> terminalFace(platform::View* view) {
  auto* terminal = dynamic_cast<TerminalView*>(view);
  return terminal != nullptr ? terminal->sharedTerminal() : nullptr;
}

// A preview is tried first, then a terminal. Any other view, or null, gives null, so callers can
// pass on what the canvas returned without testing it.
std::shared_ptr<DelegatePane> paneFace(platform::View* view) {
  if (auto* preview = dynamic_cast<PreviewView*>(view)) return preview->delegatePane();
  return terminalFace(view);
}

namespace {

TerminalView* terminalView(DelegateTerminal& terminal) { return dynamic_cast<TerminalView*>(&terminal); }

// A null terminal gives null, which split, addColumn and appendColumn test before they touch the
// canvas.
std::shared_ptr<TerminalView> heldView(const std::shared_ptr<DelegateTerminal>& terminal) {
  if (!terminal) return nullptr;
  return std::static_pointer_cast<TerminalView>(terminalView(*terminal)->shared_from_this());
}

// The canvas side takes a whole number for the width, so a fraction is cut off: 220.9 becomes 220.
CanvasSidebarSettings canvasSidebar(const JobsSidebarSettings& s) {
  return {s.isVisible, static_cast<int>(s.width),
          s.style == JobsSidebarSettings::Style::full ? CanvasSidebarSettings::Style::full
                                                      : CanvasSidebarSettings::Style::minimal};
}

JobsSidebarSettings jobsSidebar(const CanvasSidebarSettings& s) {
  return JobsSidebarSettings::make(
      s.isVisible, s.width,
      s.style == CanvasSidebarSettings::Style::full ? JobsSidebarSettings::Style::full : JobsSidebarSettings::Style::minimal);
}

// These casts carry the enumerators over by number, here and in navigationBar. The position, icons
// and style enumerations of both types must keep matching values, or a setting would silently turn
// into another one.
CanvasNavigationSettings canvasNavigation(const NavigationBarSettings& s) {
  return {s.isVisible, static_cast<CanvasNavigationSettings::Position>(s.position),
          static_cast<CanvasNavigationSettings::Icons>(s.icons), static_cast<CanvasNavigationSettings::Style>(s.style)};
}

NavigationBarSettings navigationBar(const CanvasNavigationSettings& s) {
  return {s.isVisible, static_cast<NavigationBarSettings::Position>(s.position),
          static_cast<NavigationBarSettings::Icons>(s.icons), static_cast<NavigationBarSettings::Style>(s.style)};
}

}  // namespace

// The lambdas look up the handlers when they are called, so the delegate may set them at any time
// after construction. They capture this object, which must therefore live as long as the canvas
// can call them.
DelegateCanvasView::DelegateCanvasView(TerminalCanvasView& canvas) : canvas_(canvas) {
  canvas_.onChange = [this] {
    if (onChange) onChange();
  };
  canvas_.onSidebarSettingsChange = [this](const CanvasSidebarSettings& settings) {
    // A handler that is set receives the new settings, and the canvas is not changed here. Without
    // one the settings are applied to the canvas directly, so that a user's change still takes
    // effect. The navigation settings follow the same rule.
    if (onSidebarSettingsChange) {
      onSidebarSettingsChange(jobsSidebar(settings));
    } else {
      canvas_.setJobsSidebarSettings(settings);
    }
  };
  canvas_.onNavigationSettingsChange = [this](const CanvasNavigationSettings& settings) {
    if (onNavigationSettingsChange) {
      onNavigationSettingsChange(navigationBar(settings));
    } else {
      canvas_.setNavigationSettings(settings);
    }
  };
}

// The face is made once and kept in the canvas. The returned pointer shares the canvas's ownership
// while pointing at the face, so whoever holds the face keeps the canvas alive too. The canvas
// must already be owned by a shared pointer for shared_from_this to work.
std::shared_ptr<DelegateCanvas> DelegateCanvasView::of(TerminalCanvasView& canvas) {
  if (!canvas.delegateFace) canvas.delegateFace = std::make_shared<DelegateCanvasView>(canvas);
  return std::shared_ptr<DelegateCanvas>(canvas.shared_from_this(), canvas.delegateFace.get());
}

int DelegateCanvasView::paneCount() const { return static_cast<int>(canvas_.paneViews().size()); }

void DelegateCanvasView::resize(DelegateTerminal& terminal, bool vertical, double delta) {
  canvas_.resize(terminalView(terminal), vertical, delta);
}

void DelegateCanvasView::equalizeSplits() { canvas_.equalizeSplits(); }
void DelegateCanvasView::fitFocused() {
  if (const auto pane = canvas_.focusedPane()) canvas_.reveal(pane.get());
}

void DelegateCanvasView::select(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) canvas_.selectPane(*view);
}

std::optional<int> DelegateCanvasView::focusedColumnIndex() const {
  const auto index = canvas_.focusedColumnIndex();
  return index ? std::optional(static_cast<int>(*index)) : std::nullopt;
}

// An index outside the columns gives a width of 0.
double DelegateCanvasView::columnWidth(int index) const {
  const auto& columns = canvas_.columns();
  return index >= 0 && static_cast<size_t>(index) < columns.size() ? columns[index].width : 0;
}

void DelegateCanvasView::resizeColumn(int index, double width) {
  const auto& columns = canvas_.columns();
  if (index < 0 || static_cast<size_t>(index) >= columns.size()) return;
  // The caller gives the width it wants, whereas the canvas takes the change: a column 480 wide
  // that should become 600 is resized by 120.
  canvas_.resizeColumn(static_cast<size_t>(index), width - columns[index].width);
}

int DelegateCanvasView::columnCount() const { return static_cast<int>(canvas_.columnCount()); }
void DelegateCanvasView::updateControls() { canvas_.updateControls(); }

std::vector<std::shared_ptr<DelegatePane>> DelegateCanvasView::panes() const {
  std::vector<std::shared_ptr<DelegatePane>> panes;
  for (platform::View* view : canvas_.paneViews()) {
    if (auto face = paneFace(view)) panes.push_back(std::move(face));
  }
  return panes;
}

std::shared_ptr<DelegatePane> DelegateCanvasView::focusedPane() const { return paneFace(canvas_.focusedPane().get()); }

// The focused pane counts only when it is among the canvas's previews; a focused terminal gives
// null.
std::shared_ptr<DelegatePane> DelegateCanvasView::focusedPreview() const {
  const auto focused = canvas_.focusedPane();
  const auto previews = canvas_.previews();
  return std::find(previews.begin(), previews.end(), focused) != previews.end() ? paneFace(focused.get()) : nullptr;
}

std::shared_ptr<DelegateTerminal> DelegateCanvasView::nearestTerminal(DelegatePane& pane) const {
  platform::View* view = paneView(pane);
  return view != nullptr ? terminalFace(canvas_.nearestTerminal(view)) : nullptr;
}

bool DelegateCanvasView::isFull() const { return canvas_.isFull(); }
void DelegateCanvasView::setSwipeToPan(bool swipe) { canvas_.setSwipeToPan(swipe); }

// The layout comes first, so that the viewport step works with the layout just made.
void DelegateCanvasView::layoutNow() {
  canvas_.layout();
  canvas_.viewportDidChange();
}

void DelegateCanvasView::revealKeepingFocus(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) canvas_.revealKeepingFocus(view);
}

namespace {

// Null for a terminal as well as for a null pane, so the methods that add a preview ignore both.
std::shared_ptr<CanvasPreviewPane> heldPreview(const std::shared_ptr<DelegatePane>& pane) {
  return std::dynamic_pointer_cast<CanvasPreviewPane>(heldPaneView(pane));
}

}  // namespace

void DelegateCanvasView::appendPreview(std::shared_ptr<DelegatePane> preview, double width, std::optional<int> at) {
  auto view = heldPreview(preview);
  if (!view) return;
  // A negative index is raised to 0 before the conversion, since -1 as a size_t would be a huge
  // number. With no index given, the place is left to the canvas.
  const auto index = at ? std::optional(static_cast<size_t>(std::max(0, *at))) : std::nullopt;
  canvas_.appendPreview(std::move(view), width, index, true);
}

void DelegateCanvasView::stackPreview(std::shared_ptr<DelegatePane> preview, const DelegatePane& beside, bool above,
                                      double share, bool selecting) {
  auto view = heldPreview(preview);
  if (view) canvas_.stackPreview(std::move(view), paneView(beside), above, share, selecting);
}

// A pane that is not a preview fails the cast and is left alone.
void DelegateCanvasView::removePreview(DelegatePane& preview) {
  if (auto* view = dynamic_cast<CanvasPreviewPane*>(paneView(preview))) canvas_.removePreview(view, true);
}

int DelegateCanvasView::indexAfterFocusedColumn() const { return static_cast<int>(canvas_.indexAfterFocusedColumn()); }
bool DelegateCanvasView::isSelectedCanvas() const { return canvas_.isSelectedWorkspace(); }

// Only the horizontal position moves; the viewport's present vertical origin is handed back
// unchanged.
void DelegateCanvasView::pan(double x) { canvas_.pan({x, canvas_.viewport().origin.y}, false); }
double DelegateCanvasView::height() const { return canvas_.bounds().size.height; }

std::vector<std::shared_ptr<DelegateTerminal>> DelegateCanvasView::terminals() const {
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  for (CanvasTerminalPane* pane : canvas_.terminalPanes()) {
    if (auto face = terminalFace(pane)) terminals.push_back(std::move(face));
  }
  return terminals;
}

std::optional<int> DelegateCanvasView::columnIndexContaining(const DelegatePane& pane) const {
  const auto index = canvas_.columnIndexContaining(paneView(pane));
  return index ? std::optional(static_cast<int>(*index)) : std::nullopt;
}

bool DelegateCanvasView::canSplit(const DelegatePane& pane) const { return canvas_.canSplit(paneView(pane)); }

void DelegateCanvasView::split(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool above,
                               double share, bool selecting) {
  // The pane beside is passed as a plain pointer because it only marks the place, while the new
  // terminal is passed with shared ownership.
  if (auto view = heldView(terminal)) canvas_.split(view, paneView(beside), above, share, selecting);
}

void DelegateCanvasView::addColumn(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool right,
                                   double width, bool selecting) {
  if (auto view = heldView(terminal)) canvas_.addColumn(view, paneView(beside), right, width, selecting);
}

void DelegateCanvasView::appendColumn(std::shared_ptr<DelegateTerminal> terminal, double width) {
  if (auto view = heldView(terminal)) canvas_.appendColumn(view, width);
}

double DelegateCanvasView::fittingColumnWidth() const { return canvas_.fittingColumnWidth(); }

// The width is asked for in character columns of the terminal, unlike resizeColumn, which works
// with the column's own width.
void DelegateCanvasView::fitTerminal(DelegateTerminal& terminal, int columns) {
  canvas_.fitTerminal(terminalView(terminal), CanvasColumnFitMode::characterColumns(columns));
}

void DelegateCanvasView::setNewTerminalColumns(int columns) { canvas_.newTerminalColumns = columns; }
void DelegateCanvasView::setNeedsLayout() { canvas_.setNeedsLayout(); }

// Both settings go straight to the canvas through the same converters that the change callbacks
// use in reverse.
void DelegateCanvasView::setPreferences(const WindowPreferences& preferences) {
  canvas_.setJobsSidebarSettings(canvasSidebar(preferences.sidebar));
  canvas_.setNavigationSettings(canvasNavigation(preferences.navigation));
}

platform::Rect DelegateCanvasView::viewport() const { return canvas_.viewport(); }

void DelegateCanvasView::refreshNavigationPlacement(bool updatingControls) {
  canvas_.refreshNavigationPlacement(updatingControls);
}

void DelegateCanvasView::setNeedsControlsUpdate() { canvas_.setNeedsControlsUpdate(); }

std::shared_ptr<DelegateWindow> DelegateCanvasView::hostWindow() const {
  return TerminalWindow::of(canvas_.window());
}

// A canvas that is in no window has no scale, which is told apart from a scale of 1 by the empty
// answer.
std::optional<double> DelegateCanvasView::backingScale() const {
  if (canvas_.window() == nullptr) return std::nullopt;
  return canvas_.window()->backingScaleFactor();
}

}  // namespace orvane
