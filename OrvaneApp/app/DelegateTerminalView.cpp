/*
 * Links a terminal view to the application delegate in both directions. Calls from the delegate go
 * down to the view, to its engine bindings or to the functions that read its surface; events from
 * the view come up through callbacks installed in the constructor and reach the handlers set on
 * the face. The records it returns are built from the view's state at the time of the call.
 * Several answers depend on the surface, which a view does not have from the start.
 */
#include "OrvaneApp/app/DelegateTerminalView.h"

#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

// Fills the view's callback slots, replacing what they held. Code that wants these events must set
// the handlers on the face, since assigning the view's own slots later would cut the face off.
DelegateTerminalView::DelegateTerminalView(TerminalView& view) : view_(view) {
  // The view's own callbacks reach whatever the delegate installed on the
  // face; the view outlives none of them. A creation failure asks the face
  // itself, since without a handler the view ends the application.
  view_.onZoomChange = [this] {
    // The handler is looked up when the event fires, not when the link is made, so it can be set,
    // replaced or cleared at any time; with none set the event is dropped.
    if (onZoomChange) onZoomChange();
  };
  view_.onWorkingDirectoryChange = [this] {
    if (onWorkingDirectoryChange) onWorkingDirectoryChange();
  };
  view_.onPaneFocus = [this] {
    if (onPaneFocus) onPaneFocus();
  };
  view_.onCloseRequest = [this](bool confirm) {
    if (onCloseRequest) onCloseRequest(confirm);
  };
  view_.onSurfaceReady = [this](TerminalView&) {
    // Hands on the face in place of the view, so the delegate never handles a TerminalView here.
    if (onSurfaceReady) onSurfaceReady(*this);
  };
}

std::shared_ptr<DelegateTerminal> DelegateTerminalView::sharedTerminal() {
  // The aliasing constructor: the handle points at the face but counts as an owner of the view,
  // which keeps both alive. The view must already be held by a shared_ptr, or shared_from_this()
  // throws std::bad_weak_ptr.
  return std::shared_ptr<DelegateTerminal>(view_.shared_from_this(), this);
}

std::shared_ptr<DelegateCanvas> DelegateTerminalView::delegateCanvas() const {
  // The canvas is found through the direct superview. A view with no superview, or one inside
  // another kind of panel, gives a null cast and so no canvas.
  auto* panel = dynamic_cast<CanvasPanelView*>(view_.superview());
  return panel != nullptr ? panel->canvasFace() : nullptr;
}


std::optional<std::string> DelegateTerminalView::alias() const { return view_.alias(); }
void DelegateTerminalView::setAlias(std::optional<std::string> alias) { view_.setAlias(std::move(alias)); }

std::optional<PaneFacts> DelegateTerminalView::facts() const {
  // Without a surface there are no facts at all, so a terminal still starting up is left out
  // rather than reported half filled.
  if (view_.surface() == nullptr) return std::nullopt;
  PaneFacts facts;
  facts.id = view_.terminalID();
  facts.key = view_.paneKey();
  facts.title = view_.paneTitle();
  facts.workingDirectory = view_.workingDirectory();
  // "Running" is the view's answer on whether closing needs a confirmation; the process list is
  // not consulted here.
  facts.commandRunning = view_.needsCloseConfirmation();
  return facts;
}

std::optional<TerminalSession::Pane> DelegateTerminalView::savedPane() const {
  TerminalSession::Terminal saved;
  saved.directory = view_.workingDirectory();
  saved.name = view_.alias();
  // Saves the custom title, not the paneTitle() that facts() reports, so a title shown live is not
  // stored as if it had been chosen.
  saved.title = view_.customTitle();
  saved.id = view_.terminalID();
  // Written only when it differs from 1, as for previews; a terminal at normal size keeps the
  // field's default.
  if (view_.zoomFactor() != 1) saved.zoom = view_.zoomFactor();
  return TerminalSession::Pane{std::move(saved)};
}

// Sent as the menu's command rather than closing the view directly, so it takes the same route to
// the host as the menu item.
void DelegateTerminalView::close() { view_.performAction("closeFromMenu:"); }

std::optional<std::string> DelegateTerminalView::searchBarText() const {
  const TerminalSearchBar* bar = view_.searchBar();
  // An empty string means an open bar with no text, none means no bar.
  return bar != nullptr ? std::optional(bar->needle()) : std::nullopt;
}

void DelegateTerminalView::showSearch(std::optional<std::string> needle, int64_t /*skipping*/) {
  // `true` moves the keyboard focus into the bar's field.
  view_.showSearch(std::move(needle), true);
}

void DelegateTerminalView::findNext(bool forward) {
  // The engine knows these actions by their text, so the spelling must stay exact.
  view_.binding(forward ? "navigate_search:next" : "navigate_search:previous");
}

void DelegateTerminalView::useSelectionForFind() { view_.binding("search_selection"); }

void DelegateTerminalView::readText(std::function<void(std::optional<std::string>)> completion) {
  // The completion runs before this returns, so it may safely capture the caller's locals by
  // reference. It is called even with no surface, and then gets none.
  completion(view_.readText(TerminalTextRange::screen()));
}

double DelegateTerminalView::zoomFactor() const { return view_.zoomFactor(); }
void DelegateTerminalView::setInactiveDimming(int percent) { view_.setInactiveDimming(percent); }
void DelegateTerminalView::setFontScale(double /*scale*/) {}
platform::Rect DelegateTerminalView::bounds() const { return view_.bounds(); }
bool DelegateTerminalView::isHiddenOrHasHiddenAncestor() const { return view_.isHiddenOrHasHiddenAncestor(); }

plinket_surface_t DelegateTerminalView::surface() const { return view_.surface(); }
bool DelegateTerminalView::handle(const plinket_action_s& action) { return view_.handle(action); }
void DelegateTerminalView::queueInspectorAction(plinket_action_inspector_e action) {
  view_.queueInspectorAction(action);
}
void DelegateTerminalView::queueInspectorRender() { view_.queueInspectorRender(); }
bool DelegateTerminalView::binding(std::string_view action) { return view_.binding(action); }
bool DelegateTerminalView::needsCloseConfirmation() const { return view_.needsCloseConfirmation(); }
void DelegateTerminalView::updateFocus() { view_.updateFocus(); }
void DelegateTerminalView::updateColorScheme() { view_.updateColorScheme(); }

bool DelegateTerminalView::closeRequested(bool needsConfirm) {
  // The result tells the caller whether a handler took the request. False means nobody was told,
  // and the caller still has to deal with the close.
  if (!onCloseRequest) return false;
  onCloseRequest(needsConfirm);
  return true;
}

std::string DelegateTerminalView::terminalIDText() const { return view_.terminalID().text(); }

std::optional<std::string> DelegateTerminalView::outputHistory(int lines) {
  return terminalOutputHistory(view_.surface(), lines);
}

bool DelegateTerminalView::wantsSecureInput() const { return view_.wantsSecureInput(); }
bool DelegateTerminalView::nothingRanSinceRestore() const { return view_.nothingRanSinceRestore(); }
void DelegateTerminalView::promptForTitle() { view_.promptForTitle(); }
void DelegateTerminalView::setCustomTitle(std::optional<std::string> title) { view_.setCustomTitle(std::move(title)); }
void DelegateTerminalView::toggleManualSecureInput() { view_.toggleManualSecureInput(); }
bool DelegateTerminalView::manualSecureInput() const { return view_.manualSecureInput; }

std::optional<std::string> DelegateTerminalView::readScreen(bool screenOnly, bool styled, int64_t lines) {
  return terminalReadScreen(view_.surface(), screenOnly, styled, lines);
}

bool DelegateTerminalView::uploadingDroppedFiles() const { return view_.isUploadingDroppedFiles(); }

std::optional<TerminalInputState> DelegateTerminalView::inputState() { return terminalInputState(view_.surface()); }

std::optional<std::string> DelegateTerminalView::commandInputs(int64_t prompts) {
  return terminalCommandInputs(view_.surface(), prompts);
}

std::vector<std::string> DelegateTerminalView::runningCommands() const {
  return view_.activity().context().runningCommands();
}

std::vector<TerminalCommandResult> DelegateTerminalView::recentResults() const {
  std::vector<TerminalCommandResult> results;
  for (const auto& result : view_.activity().context().recentResults())
    results.push_back({result.text, result.status, result.duration, result.finishedAt, result.directory});
  return results;
}

std::optional<TerminalLastCommand> DelegateTerminalView::lastCommand() const {
  // A query runs as a command of its own: the one before it is the last.
  const auto& last = view_.activity().lastFinishedCommand();
  // None until a command has finished, which keeps "nothing yet" apart from an exit code of 0.
  if (!last) return std::nullopt;
  return TerminalLastCommand{last->exitCode, last->durationMs, last->finishedAt};
}

std::optional<TerminalCommandRead> DelegateTerminalView::readCommand(bool styled, int64_t lines, int64_t position) {
  return terminalReadCommand(view_.surface(), styled, lines, position);
}

// Differs from the other showSearch() in its second argument, here a focus flag and there a count
// of matches to skip. Integers and bools convert silently, so pass the exact types to get the one
// you mean.
void DelegateTerminalView::showSearch(const std::string& needle, bool focusField) {
  view_.showSearch(needle, focusField);
}

void DelegateTerminalView::performPendingSearch() { view_.performPendingSearch(); }

void DelegateTerminalView::setLaunch(std::optional<std::string> command, std::optional<std::string> completionID) {
  // Only stores the two values on the view. Both are assigned each time, so passing none clears
  // what an earlier call left.
  view_.launchCommand = std::move(command);
  view_.launcherCompletionID = std::move(completionID);
}

void DelegateTerminalView::setZoomFactor(double factor) { view_.setZoomFactor(factor); }
void DelegateTerminalView::applyZoomFactor() { view_.applyZoomFactor(); }
void DelegateTerminalView::setFrameSize(platform::Size size) { view_.setFrameSize(size); }
std::optional<std::string> DelegateTerminalView::workingDirectory() const { return view_.workingDirectory(); }
bool DelegateTerminalView::isPaneFocused() const { return view_.isPaneFocused(); }

platform::Size DelegateTerminalView::measuredTerminalSize(int columns) const {
  // A view outside a window has no backing scale to ask for, so 1 is used.
  const double scale = view_.window() != nullptr ? view_.window()->backingScaleFactor() : 1;
  return canvasNewTerminalSize(view_, columns, scale);
}

double DelegateTerminalView::surfaceCellWidth() const {
  const auto grid = view_.surfaceGrid();
  // 0 stands for no grid yet; check for it before dividing by the width.
  return grid ? grid->cellWidthPixels : 0;
}

void DelegateTerminalView::resizeSurface(bool force) { view_.resizeSurface(force); }
void DelegateTerminalView::clearMouseHover() { view_.clearMouseHover(); }

}  // namespace orvane
