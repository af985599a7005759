// The canvas as the delegate holds it: these members take and answer
// pane and terminal faces, which are the pane views themselves, and
// turn the delegate's indices and window preferences into the canvas's.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Window.h"

namespace orvane {

namespace {

// Null when the pane's view is not a canvas terminal pane. The pointer is borrowed and keeps
// nothing alive.
CanvasTerminalPane* terminalPane(DelegatePane& terminal) { return dynamic_cast<CanvasTerminalPane*>(paneView(terminal)); }

// The owning counterpart of terminalPane, for calls that hand a pane to the canvas. It is empty
// when the view is of another kind, and the callers below then do nothing.
std::shared_ptr<CanvasTerminalPane> heldTerminalPane(const std::shared_ptr<TerminalView>& terminal) {
  return std::dynamic_pointer_cast<CanvasTerminalPane>(heldPaneView(terminal));
}

std::shared_ptr<CanvasPreviewPane> heldPreviewPane(const std::shared_ptr<DelegatePane>& pane) {
  return std::dynamic_pointer_cast<CanvasPreviewPane>(heldPaneView(pane));
}

// Column 0 becomes an optional holding 0, which stays distinct from no column at all.
std::optional<int> columnNumber(std::optional<size_t> index) {
  return index ? std::optional(static_cast<int>(*index)) : std::nullopt;
}

}  // namespace

// The cast drops the fraction of the width, so 240.7 becomes 240 and a trip through jobsSidebar
// does not bring it back. A style other than full becomes minimal.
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

// The enums are converted by numeric value. Both sides must keep the same values for the same
// cases: reordering or inserting one on a single side still compiles but selects the wrong
// setting. navigationBar relies on the same match in the other direction.
CanvasNavigationSettings canvasNavigation(const NavigationBarSettings& s) {
  return {s.isVisible, static_cast<CanvasNavigationSettings::Position>(s.position),
          static_cast<CanvasNavigationSettings::Icons>(s.icons), static_cast<CanvasNavigationSettings::Style>(s.style)};
}

NavigationBarSettings navigationBar(const CanvasNavigationSettings& s) {
  return {s.isVisible, static_cast<NavigationBarSettings::Position>(s.position),
          static_cast<NavigationBarSettings::Icons>(s.icons), static_cast<NavigationBarSettings::Style>(s.style)};
}

// Works only while a shared_ptr owns the canvas, so it can't be called from the constructor. The
// static cast needs no run-time test because this object is already a TerminalCanvasView.
std::shared_ptr<TerminalCanvasView> TerminalCanvasView::sharedCanvas() {
  return std::static_pointer_cast<TerminalCanvasView>(shared_from_this());
}

int TerminalCanvasView::paneCount() const { return static_cast<int>(paneViews().size()); }

void TerminalCanvasView::resize(TerminalView& terminal, bool vertical, double delta) {
  resize(paneView(terminal), vertical, delta);
}

// Does nothing without a host or a focused pane. Otherwise fitWindow changes the window's width to
// suit the pane's column and then reveals the pane, provided this canvas holds it.
void TerminalCanvasView::fitFocused() {
  const CanvasHostCalls* host = hostCalls();
  if (platform::View* pane = host ? host->focusedPane() : nullptr) fitWindow(*pane);
}

void TerminalCanvasView::select(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) selectPane(*view);
}

// Answers 0 for an index outside the columns instead of failing, so 0 means no such column.
double TerminalCanvasView::columnWidth(int index) const {
  return index >= 0 && static_cast<size_t>(index) < columns_.size() ? columns_[index].width : 0;
}

// resizeColumn takes a change, so asking for 500 on a column of 620 passes -120. The bounds test
// has to come first because the current width is read here.
void TerminalCanvasView::setColumnWidth(int index, double width) {
  if (index < 0 || static_cast<size_t>(index) >= columns_.size()) return;
  resizeColumn(static_cast<size_t>(index), width - columns_[index].width);
}

// Views without a face are left out, so the list can be shorter than paneCount().
std::vector<std::shared_ptr<DelegatePane>> TerminalCanvasView::paneFaces() const {
  std::vector<std::shared_ptr<DelegatePane>> faces;
  for (platform::View* view : paneViews()) {
    if (auto face = paneFace(view)) faces.push_back(std::move(face));
  }
  return faces;
}

std::shared_ptr<DelegatePane> TerminalCanvasView::focusedPaneFace() const { return paneFace(focusedPane().get()); }

// The focused pane counts only if it is among the previews; with a terminal focused the answer is
// null.
std::shared_ptr<DelegatePane> TerminalCanvasView::focusedPreview() const {
  const auto focused = focusedPane();
  const auto all = previews();
  return std::find(all.begin(), all.end(), focused) != all.end() ? paneFace(focused.get()) : nullptr;
}

std::shared_ptr<TerminalView> TerminalCanvasView::nearestTerminal(DelegatePane& pane) const {
  platform::View* view = paneView(pane);
  return view != nullptr ? TerminalView::fromView(nearestTerminal(view)) : nullptr;
}

// The viewport step comes second so that it works from the geometry the layout has just set.
void TerminalCanvasView::layoutNow() {
  layout();
  viewportDidChange();
}

void TerminalCanvasView::revealKeepingFocus(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) revealKeepingFocus(view);
}

// Passes the current y back in, so the call asks for a horizontal move alone.
void TerminalCanvasView::pan(double x) { pan({x, viewport().origin.y}, false); }

std::vector<std::shared_ptr<TerminalView>> TerminalCanvasView::terminalFaces() const {
  std::vector<std::shared_ptr<TerminalView>> faces;
  for (CanvasTerminalPane* pane : terminalPanes()) {
    if (auto face = TerminalView::fromView(pane)) faces.push_back(std::move(face));
  }
  return faces;
}

// A new pane takes over the zoom of its source only when that source sits in the given canvas. A
// source at 1.5 yields 1.5 there, but 1 if it belongs to another canvas. The null tests come first
// because both pointers are dereferenced after them.
double TerminalCanvasView::inheritedZoom(const DelegatePane* from, const TerminalCanvasView* in) {
  if (from == nullptr || in == nullptr || !in->columnIndexContaining(*from)) return 1;
  return from->zoomFactor();
}

std::optional<int> TerminalCanvasView::columnIndexContaining(const DelegatePane& pane) const {
  return columnNumber(columnIndexContaining(paneView(pane)));
}

bool TerminalCanvasView::canSplit(const DelegatePane& pane) const { return canSplit(paneView(pane)); }

// A terminal whose view is no canvas terminal pane is ignored without a report to the caller. The
// same holds for addColumn and appendTerminal.
void TerminalCanvasView::split(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool above,
                               double share, bool selecting) {
  if (auto pane = heldTerminalPane(terminal)) split(std::move(pane), paneView(beside), above, share, selecting);
}

void TerminalCanvasView::addColumn(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool right,
                                   double width, bool selecting) {
  if (auto pane = heldTerminalPane(terminal)) addColumn(std::move(pane), paneView(beside), right, width, selecting);
}

void TerminalCanvasView::appendTerminal(std::shared_ptr<TerminalView> terminal, double width) {
  if (auto pane = heldTerminalPane(terminal)) appendColumn(std::move(pane), width);
}

void TerminalCanvasView::appendPreview(std::shared_ptr<DelegatePane> preview, double width, std::optional<int> at) {
  auto pane = heldPreviewPane(preview);
  if (!pane) return;
  // A negative position such as -3 means the front, and clamping before the cast keeps it from
  // turning into a huge size_t. No upper limit is applied here, and no position stays no position.
  const auto column = at ? std::optional(static_cast<size_t>(std::max(0, *at))) : std::nullopt;
  // Four arguments select the overload that takes pane views; this one has three, so it doesn't
  // call itself.
  appendPreview(std::move(pane), width, column, true);
}

void TerminalCanvasView::stackPreview(std::shared_ptr<DelegatePane> preview, const DelegatePane& beside, bool above,
                                      double share, bool selecting) {
  if (auto pane = heldPreviewPane(preview)) stackPreview(std::move(pane), paneView(beside), above, share, selecting);
}

// The cast limits removal to previews: passing a terminal here leaves the canvas as it is.
void TerminalCanvasView::removePreview(DelegatePane& preview) {
  if (auto* pane = dynamic_cast<CanvasPreviewPane*>(paneView(preview))) removePreview(pane, true);
}

void TerminalCanvasView::fitTerminal(TerminalView& terminal, CanvasColumnFitMode mode) {
  fitTerminal(terminalPane(terminal), mode);
}

// Both halves go through the ordinary setters, so whatever follows from a change made there, such
// as a layout or a refresh, follows here too.
void TerminalCanvasView::setPreferences(const WindowPreferences& preferences) {
  setJobsSidebarSettings(canvasSidebar(preferences.sidebar));
  setNavigationSettings(canvasNavigation(preferences.navigation));
}

// Without a window the answer is empty rather than 1, so a caller can tell an unknown scale from a
// real one.
std::optional<double> TerminalCanvasView::backingScale() const {
  if (window() == nullptr) return std::nullopt;
  return window()->backingScaleFactor();
}

}  // namespace orvane
