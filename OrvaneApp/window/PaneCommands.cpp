/*
 * Finds the pane a command applies to, checks that the command can run and passes the work to the
 * canvas, the terminal or a callback of the owner. Commands that add a terminal check for room,
 * work out zoom and folder, have `makeTerminal` build the view, place it in the canvas and then
 * report through `panesChanged`. Menu commands look their window up at each call, so no pane is
 * remembered between them. The owner's callbacks are called without a check, so they must be set
 * before the commands that use them run.
 */
#include "OrvaneApp/window/PaneCommands.h"

#include <algorithm>
#include <vector>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/CanvasCommands.h"
#include "OrvaneApp/window/NewPaneSize.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

// Null without a window, without a focused pane, or when that pane is not a terminal. The pointer
// does not own the terminal, so callers use it at once and do not keep it.
TerminalView* focusedTerminal(const std::shared_ptr<TerminalWindow>& window) {
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  return pane ? pane->asTerminal() : nullptr;
}

}  // namespace

std::optional<std::string> PaneCommands::directoryNear(DelegatePane& pane, const TerminalCanvasView& canvas) const {
  // A terminal that has not reported a directory yet has none to give.
  if (auto nearest = canvas.nearestTerminal(pane); nearest && !nearest->workingDirectory().empty())
    return nearest->workingDirectory();
  return startingDirectory();
}

void PaneCommands::split(TerminalView& terminal, plinket_action_split_direction_e direction) {
  // Sideways directions leave before the checks below, because `addColumn` makes its own: it asks
  // whether the whole canvas is full, not whether this column can be split.
  if (direction == PLINKET_SPLIT_DIRECTION_RIGHT || direction == PLINKET_SPLIT_DIRECTION_LEFT) {
    addColumn(terminal, direction == PLINKET_SPLIT_DIRECTION_RIGHT);
    return;
  }
  auto canvas = terminal.canvasView();
  auto window = registry_->terminalWindow(paneWindow(terminal).get());
  // Without a canvas the list is empty and `inCanvas` is false, so the condition below stops
  // before it reaches `canvas->canSplit`.
  const auto terminals = canvas ? canvas->terminalFaces() : std::vector<std::shared_ptr<TerminalView>>{};
  const bool inCanvas =
      std::any_of(terminals.begin(), terminals.end(), [&](const auto& t) { return t.get() == &terminal; });
  if (!canMakeTerminals() || !window || !inCanvas || !canvas->canSplit(terminal)) {
    beep();
    return;
  }
  // The view is made before the canvas is touched, so when none can be made the layout stays as it
  // was.
  auto view = makeTerminal(terminal.bounds(), terminal.workingDirectory(),
                           TerminalCanvasView::inheritedZoom(&terminal, canvas.get()));
  if (!view) return;
  // True for up and false for down, the only two directions that are expected here.
  canvas->split(view, terminal, direction == PLINKET_SPLIT_DIRECTION_UP, 0.5, true);
  panesChanged(*window);
}

void PaneCommands::addColumn(DelegatePane& pane, bool right) {
  auto canvas = pane.canvasView();
  // The window is looked up only when there is a canvas, so the single check for a window below
  // also covers the canvas.
  auto window = canvas ? registry_->terminalWindow(paneWindow(pane).get()) : nullptr;
  if (!canMakeTerminals() || !window) return;
  if (canvas->isFull()) {
    beep();
    return;
  }
  const double zoom = TerminalCanvasView::inheritedZoom(&pane, canvas.get());
  // The size depends on the zoom, so the zoom comes first. The same width then serves the new
  // view's frame and its column.
  const platform::Size size = sizes_.newTerminalSize(&pane, zoom, canvas.get(), std::nullopt);
  const std::string directory = directoryNear(pane, *canvas).value_or(startingDirectory());
  auto view = makeTerminal({{0, 0}, size}, directory, zoom);
  if (!view) return;
  canvas->addColumn(view, pane, right, size.width, true);
  panesChanged(*window);
}

void PaneCommands::stack(DelegatePane& below, TerminalWindow& window) {
  auto canvas = below.canvasView();
  if (!canMakeTerminals() || !canvas || !canvas->canSplit(below)) {
    beep();
    return;
  }
  const std::string directory = directoryNear(below, *canvas).value_or(startingDirectory());
  auto view = makeTerminal(below.bounds(), directory, TerminalCanvasView::inheritedZoom(&below, canvas.get()));
  if (!view) return;
  // The `false` is what `split` passes for down, so the terminal lands under the pane.
  canvas->split(view, below, false, 0.5, true);
  panesChanged(window);
}

void PaneCommands::newColumn(bool right) {
  auto window = registry_->activeTerminalWindow();
  if (auto pane = window ? window->focusedDelegatePane() : nullptr) addColumn(*pane, right);
}

void PaneCommands::splitDown() {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  if (!pane) return;
  // A terminal gets the split as an engine binding. Any other pane cannot take one, so the
  // terminal below it is made here directly.
  if (TerminalView* terminal = pane->asTerminal()) {
    terminal->binding("new_split:down");
  } else {
    stack(*pane, *window);
  }
}

void PaneCommands::focus(plinket_action_goto_split_e direction) {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  if (pane) focusAdjacentPane(*pane, direction, cyclePanes());
}

void PaneCommands::resizeColumn(double by) { resizeFocusedColumn(registry_->activeTerminalWindow().get(), by); }

// The divider beside the focused pane, a terminal or a preview.
void PaneCommands::resizeSplit(double by) {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  // A missing window or pane leaves the canvas null as well, so one check is enough for all three
  // before they are used.
  auto canvas = pane ? pane->canvasView() : nullptr;
  if (!canvas) return;
  canvas->resize(paneView(*pane), false, by);
  window->updateTerminalOcclusion();
}

void PaneCommands::equalize() { equalizeSplits(registry_->activeTerminalWindow().get()); }

void PaneCommands::fit() {
  auto window = registry_->activeTerminalWindow();
  if (auto canvas = window ? window->activeCanvasView() : nullptr) canvas->fitFocused();
}

void PaneCommands::rename() {
  if (TerminalView* t = focusedTerminal(registry_->activeTerminalWindow())) t->promptForTitle();
}

void PaneCommands::resetTitle() {
  if (TerminalView* t = focusedTerminal(registry_->activeTerminalWindow())) t->setCustomTitle(std::nullopt);
}

void PaneCommands::toggleSecureInput() {
  // `keyWindow` is a hook that may be unset, which counts as having no key window.
  if (TerminalView* t = focusedTerminal(registry_->keyWindow ? registry_->keyWindow() : nullptr))
    t->toggleManualSecureInput();
}

void PaneCommands::closeFocused() {
  std::shared_ptr<TerminalWindow> key = registry_->keyWindow ? registry_->keyWindow() : nullptr;
  if (!key) return;
  auto pane = key->focusedDelegatePane();
  // With no focused pane the window itself is asked to close. Otherwise a terminal and a preview
  // each go to their own callback, and the window is left alone here.
  if (!pane) return key->performClose();
  if (TerminalView* terminal = pane->asTerminal()) return closeTerminal(*terminal);
  closePreview(*pane);
}

}  // namespace orvane
