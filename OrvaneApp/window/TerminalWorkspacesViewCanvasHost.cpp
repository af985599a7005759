// The workspaces view as the host of its canvases: which canvas is shown,
// the focus, the overview and the look of the window they are drawn in.
#include "OrvaneApp/canvas/NavigationRevealView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

using platform::View;

namespace {

CanvasColor canvasColor(const WindowRGB& c) { return {c.red, c.green, c.blue, 1}; }

}  // namespace

bool TerminalWorkspacesView::isSelected(const TerminalCanvasView& canvas) const {
  const auto workspace = selected();
  return workspace && workspace->canvas().get() == &canvas;
}

TerminalCanvasView* TerminalWorkspacesView::selectedCanvas() const {
  const auto workspace = selected();
  return workspace ? dynamic_cast<TerminalCanvasView*>(workspace->canvas().get()) : nullptr;
}

void TerminalWorkspacesView::select(TerminalCanvasView& canvas) {
  selectCanvas(canvas);
  if (overview_) dismissOverview(false, nullptr, false);
}

View* TerminalWorkspacesView::focusedTerminal() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->focusedTerminal().get() : nullptr;
}

void TerminalWorkspacesView::focus(View& view) {
  if (window() == nullptr) return;
  const auto workspace = workspaceOf(view);
  window()->makeFirstResponder(workspace ? workspace->canvas()->focusView(view) : &view);
}

double TerminalWorkspacesView::workspaceTitlebarHeight() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->workspaceTitlebarHeight() : 0;
}

double TerminalWorkspacesView::backingScaleFactor() const {
  return window() != nullptr ? window()->backingScaleFactor() : 1;
}

bool TerminalWorkspacesView::isWindowOpaque() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow == nullptr || terminalWindow->isOpaque();
}

CanvasChrome TerminalWorkspacesView::chrome() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return {};
  CanvasChrome chrome{terminalWindow->chromeOpacity, std::nullopt,
                      terminalWindow->appearance() == TerminalWindow::Appearance::dark};
  if (const auto color = terminalWindow->chromeColor(WindowChromeMaths::standard())) chrome.color = canvasColor(*color);
  return chrome;
}

std::optional<CanvasColor> TerminalWorkspacesView::foregroundColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  return canvasColor(WindowSettings::components(terminalWindow->settings().foreground));
}

std::optional<CanvasColor> TerminalWorkspacesView::navigatorLineColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  const auto color = terminalWindow->lineColor(WindowChromeMaths::standard());
  return color ? std::optional(canvasColor(*color)) : std::nullopt;
}

std::optional<CanvasColor> TerminalWorkspacesView::splitDividerColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  return canvasColor(terminalWindow->settings().dividerColor());
}

bool TerminalWorkspacesView::moveOrZoom(const platform::MouseEvent& event) {
  auto* terminalWindow = dynamic_cast<TerminalWindow*>(window());
  if (terminalWindow == nullptr) return false;
  terminalWindow->moveOrZoom(event);
  return true;
}

std::vector<NavigationRevealView*> TerminalWorkspacesView::navigationReveals() const {
  return {topReveal_.get(), bottomReveal_.get()};
}

void TerminalWorkspacesView::focusTerminal() {
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->focusTerminal();
}

void TerminalWorkspacesView::reloadOverview() {
  if (overview_) overview_->reload();
}

}  // namespace orvane
