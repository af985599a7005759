/*
 * Answers the delegate's calls about a preview pane by passing them to the PreviewView it refers
 * to, keeping no state of its own. Most calls go straight through, while the canvas and window are
 * turned into the delegate's faces of them on the way out. facts() and savedPane() each fill a
 * fresh record from the view's current values, one describing the live pane and the other the pane
 * as the session stores it.
 */
#include "OrvaneApp/app/DelegatePreviewView.h"

#include "OrvaneApp/app/DelegateCanvasView.h"
#include "OrvaneApp/app/DelegateTerminalWindow.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"

namespace orvane {

// The checked cast makes this usable on any pane: a face of another type gives null.
PreviewView* DelegatePreviewView::viewOf(const DelegatePane& pane) {
  const auto* face = dynamic_cast<const DelegatePreviewView*>(&pane);
  return face != nullptr ? &face->view_ : nullptr;
}

std::shared_ptr<DelegateCanvas> DelegatePreviewView::canvas() const {
  TerminalCanvasView* canvas = view_.canvas();
  return canvas != nullptr ? DelegateCanvasView::of(*canvas) : nullptr;
}

std::shared_ptr<AppWindow> DelegatePreviewView::window() const { return DelegateTerminalWindow::of(view_.window()); }

void DelegatePreviewView::close() { view_.close(); }
std::optional<std::string> DelegatePreviewView::alias() const { return view_.alias(); }
void DelegatePreviewView::setAlias(std::optional<std::string> alias) { view_.setAlias(std::move(alias)); }

// Always has a value, unlike a terminal's facts, which are none until its surface exists.
std::optional<PaneFacts> DelegatePreviewView::facts() const {
  PaneFacts facts;
  facts.id = view_.previewID();
  facts.key = view_.paneKey();
  facts.preview = true;
  facts.title = view_.title();
  facts.url = view_.url();
  return facts;
}

std::optional<TerminalSession::Pane> DelegatePreviewView::savedPane() const {
  TerminalSession::Preview saved;
  saved.url = view_.url();
  saved.name = view_.alias();
  saved.id = view_.previewID();
  // A zoom of exactly 1 is not written, so the field keeps its default; 1.25 is stored.
  if (view_.zoomFactor() != 1) saved.zoom = view_.zoomFactor();
  saved.root = view_.savedReadRoot();
  saved.background = view_.savedBackground();
  return TerminalSession::Pane{std::move(saved)};
}

std::optional<std::string> DelegatePreviewView::searchBarText() const {
  const TerminalSearchBar* bar = view_.searchBar();
  // An open bar with nothing typed gives an empty string; none means there is no bar.
  return bar != nullptr ? std::optional(bar->needle()) : std::nullopt;
}

void DelegatePreviewView::showSearch(std::optional<std::string> needle, int64_t skipping) {
  // The skip count matters only with a needle, so a missing needle goes to the overload without
  // one.
  if (needle) return view_.showSearch(*needle, skipping);
  view_.showSearch(std::move(needle));
}

void DelegatePreviewView::findNext(bool forward) { view_.findNext(forward); }
void DelegatePreviewView::useSelectionForFind() { view_.useSelectionForFind(); }

void DelegatePreviewView::readText(std::function<void(std::optional<std::string>)> completion) {
  view_.readPageText(std::move(completion));
}

double DelegatePreviewView::zoomFactor() const { return view_.zoomFactor(); }
void DelegatePreviewView::setZoomFactor(double factor) { view_.setZoomFactor(factor); }
void DelegatePreviewView::setInactiveDimming(int percent) { view_.setInactiveDimming(percent); }
void DelegatePreviewView::setFontScale(double scale) { view_.setFontScale(scale); }
platform::Rect DelegatePreviewView::bounds() const { return view_.bounds(); }
bool DelegatePreviewView::isHiddenOrHasHiddenAncestor() const { return view_.isHiddenOrHasHiddenAncestor(); }

}  // namespace orvane
