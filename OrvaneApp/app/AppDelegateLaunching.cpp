// Launching terminals on request: the launch queue the delegate owns, and
// the one operation every route ends in, which settles where the terminal
// goes before anything is made, then makes it there or hands back the
// terminal an alias names.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/launch/LaunchDestination.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

using Position = PanePlacement::Position;

TerminalLaunchFailure failure(int64_t code, std::string message) { return {code, std::move(message)}; }

TerminalLaunchFailure unavailable(std::string message) {
  return failure(ReplyCode::unavailable, std::move(message));
}

// The identifier as results give it: 32 lower-case hexadecimal digits.
std::string launchedID(const TerminalView& view) {
  // Text that cannot be normalized is answered as it stands, so a result carries an identifier
  // either way.
  return TerminalID::normalized(view.terminalID().text()).value_or(view.terminalID().text());
}

}  // namespace

// A launch that made nothing leaves the default terminal owed again when
// no terminal window is open, so that the application never stays empty.
TerminalLaunchFailure AppDelegate::failedToCreate(std::string message) {
  // This assigns the flag rather than only raising it: with a terminal window still registered it
  // becomes false.
  pendingDefaultTerminal_ = registry_->empty();
  return unavailable(std::move(message));
}

// Made on first use. The delegate owns the queue and the queue keeps this callback, so the
// callback holds the delegate weakly; a shared pointer in it would keep both alive in a cycle.
TerminalLaunchQueue& AppDelegate::launchQueue() {
  if (!launchQueue_) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    launchQueue_ = TerminalLaunchQueue::make(
        [weak](const TerminalLaunchRequest& request) -> TerminalLaunchQueue::Result {
          auto self = weak.lock();
          if (!self) return std::unexpected(unavailable("Orvane is shutting down."));
          return self->launchTerminalResult(request);
        });
  }
  return *launchQueue_;
}

// Hands the request to the queue, whose callback leads back to launchTerminalResult; the outcome
// reaches the caller through the completion.
void AppDelegate::enqueueTerminalLaunch(TerminalLaunchRequest request,
                                        TerminalLaunchQueue::Completion completion) {
  launchQueue().enqueue(std::move(request), std::move(completion));
}

// Refusals come first, while nothing has been made. Then one of three branches makes the view:
// beside a pane on a canvas, in a new workspace, or in a new window. All three meet again at the
// surface check, which takes the creation back on failure, and only after it are the alias and the
// focus settled.
TerminalLaunchQueue::Result AppDelegate::launchTerminalResult(const TerminalLaunchRequest& original,
                                                              int maximumPanes) {
  // Asking for the queue creates it if need be, but a queue that has not been started is not
  // ready, so the launch is still refused.
  if (!launchQueue().isReady() || terminating_ || plinket_ == nullptr)
    return std::unexpected(unavailable("Orvane is not ready to create terminals."));
  // From here on the validated copy is used, not the original. The reference below points into it,
  // so it has to live as long as the function runs.
  auto validated = original.validated();
  if (!validated) return std::unexpected(validated.error());
  const TerminalLaunchRequest& request = *validated;

  // A source that the registry does not find counts as no source, and the new terminal then takes
  // the focus.
  std::shared_ptr<TerminalView> source = request.source ? registry_->terminal(*request.source) : nullptr;

  std::optional<WindowWorkspace> named;
  if (request.workspace) {
    // The lookup has three outcomes: an error ends the launch, a match is kept if its window hosts
    // workspaces, and no match leaves the name to title whatever workspace or window is made
    // below.
    auto match = WorkspaceReference::find(*request.workspace, *registry_);
    if (!match) return std::unexpected(match.error());
    if (*match && (*match)->window->hasWorkspaceHost()) named = **match;
  }

  if (request.alias) {
    if (auto existing = registry_->aliasedTerminal(*request.alias)) {
      // Only the value "focus" permits reuse; with anything else an alias in use is refused.
      if (request.ifExisting != "focus")
        return std::unexpected(
            failure(ReplyCode::ambiguous, "@" + *request.alias +
                                              " is already in use. Use --reuse to return that "
                                              "terminal."));
      auto window = registry_->terminalWindow(paneWindow(*existing).get());
      if (!window || !window->hasWorkspaceHost())
        return std::unexpected(unavailable("The terminal with @" + *request.alias + " is unavailable."));
      pendingDefaultTerminal_ = false;
      pendingWelcome_ = false;
      // A caller that is itself a terminal keeps the keyboard unless it asked for the focus to
      // move.
      if (!source || request.focus) focusLaunchedTerminal(*existing, *window);
      return TerminalLaunchResult{1, launchedID(*existing), false};
    }
    // Previews share the aliases with terminals, but one cannot be handed back as a terminal, so
    // this is refused whatever ifExisting says.
    if (commands_->aliasedPreview(*request.alias))
      return std::unexpected(
          failure(ReplyCode::ambiguous, "@" + *request.alias + " is a preview. Aliases are unique."));
  }

  // The destination has either a place beside something on a canvas, or a window to take a new
  // workspace, or neither, which means a new window.
  auto destination = LaunchDestination::settle(request, source, named, *registry_, maximumPanes);
  if (!destination) return std::unexpected(destination.error());
  auto& [beside, workspaceWindow] = *destination;
  // Cleared only once the destination stands, so that a refusal up to here leaves both flags as
  // they were.
  pendingDefaultTerminal_ = false;
  pendingWelcome_ = false;

  const auto command = request.surfaceCommand();
  std::shared_ptr<TerminalView> view;
  std::shared_ptr<TerminalWindow> window;
  bool madeWindow = false;
  int64_t previousWorkspace = 0;
  if (beside) {
    window = beside->canvas->hostWindow();
    if (!window)
      window = beside->anchor ? registry_->terminalWindow(paneWindow(*beside->anchor).get()) : nullptr;
    if (!window) return std::unexpected(unavailable("No active workspace."));
    // The anchor comes before the source as the model for zoom, directory and size. Both can be
    // missing, so near may be null.
    DelegatePane* near = beside->anchor ? beside->anchor.get() : source.get();
    const double zoom = TerminalCanvasView::inheritedZoom(near, beside->canvas.get());
    std::optional<std::string> directory = request.directory;
    // The directory is the one requested, else that of the nearby pane, else the general starting
    // directory.
    if (!directory && near != nullptr) directory = paneCommands_.directoryNear(*near, *beside->canvas);
    view =
        terminalMaker_->terminal(window->contentBounds(), directory.value_or(commands_->startingDirectory()),
                                 zoom, command, request.launcherCompletionID);
    if (!view) return std::unexpected(unavailable("Could not create terminal surface."));
    const platform::Size size = newPaneSize_.newTerminalSize(near, zoom, beside->canvas.get(), std::nullopt);
    if (!beside->anchor) {
      beside->canvas->appendTerminal(view, size.width);
    } else if (PanePlacement::stacks(beside->position)) {
      // A new stacked pane takes half unless a percentage is given: 25 becomes a share of 0.25. A
      // size in characters has no effect on a stacked place.
      double share = 0.5;
      if (request.place && request.place->size &&
          request.place->size->unit == PanePlacement::Size::Unit::percent)
        share = request.place->size->percent / 100;
      beside->canvas->split(view, *beside->anchor, beside->position == Position::above, share, false);
    } else {
      // For a column it is the other way round: a size in characters sets the width, and a
      // percentage leaves the default.
      double width = size.width;
      if (request.place && request.place->size &&
          request.place->size->unit == PanePlacement::Size::Unit::characters)
        width = newPaneSize_.newColumnWidth(static_cast<int>(request.place->size->characters), zoom, beside->canvas.get());
      // The focus is the caller's to keep or give; it is settled below.
      beside->canvas->addColumn(view, *beside->anchor, beside->position == Position::right, width, false);
    }
  } else if (workspaceWindow) {
    window = workspaceWindow;
    // Noted before the new workspace is added, since a failed launch or one that keeps the
    // caller's focus returns to this index.
    if (const auto spaces = window->workspaces()) {
      for (size_t i = 0; i < spaces->size(); ++i)
        if ((*spaces)[i].selected) previousWorkspace = static_cast<int64_t>(i);
    }
    // What follows relies on the new workspace being the selected one: the title goes to the
    // selection, and the view is read from the selected canvas.
    workspaceCommands_->add(*window, request.directory, command, request.launcherCompletionID, std::nullopt, true);
    if (request.workspace) window->setSelectedTitle(request.workspace);
    std::shared_ptr<TerminalCanvasView> canvas;
    if (const auto spaces = window->workspaces()) {
      for (const auto& space : *spaces)
        if (space.selected) canvas = space.canvas;
    }
    const auto terminals = canvas ? canvas->terminalFaces() : std::vector<std::shared_ptr<TerminalView>>{};
    if (terminals.empty()) return std::unexpected(failedToCreate("Could not create workspace."));
    view = terminals.front();
  } else {
    window = windowMaker_->terminalWindow(nullptr, request.directory, command, request.launcherCompletionID, std::nullopt,
                            false, true);
    const auto terminals =
        window ? window->terminalViews() : std::vector<std::shared_ptr<TerminalView>>{};
    if (terminals.empty()) return std::unexpected(failedToCreate("Could not create terminal window."));
    madeWindow = true;
    view = terminals.front();
    if (request.workspace) window->setSelectedTitle(request.workspace);
  }

  // A view can exist without a surface. The default terminal is owed again if no other window
  // remains: a window made here still counts, so one registered window then means none besides it,
  // while otherwise the count must be zero.
  if (view->surface() == nullptr) {
    // Undo the creation so that no dead pane stays behind.
    pendingDefaultTerminal_ = registry_->size() == (madeWindow ? 1u : 0u);
    // Detached before the removal, so that this callback cannot act on a view already being taken
    // out.
    view->onSurfaceFailure = nullptr;
    if (madeWindow) {
      window->close();
    } else if (workspaceWindow) {
      // The workspace is found by its canvas, not by an index, and the loop ends as soon as it is
      // removed.
      for (const auto& workspace : window->workspaceList()) {
        if (workspace && workspace->canvas == view->canvasView()) {
          window->removeWorkspace(workspace);
          break;
        }
      }
      window->selectWorkspace(previousWorkspace);
    } else {
      window->removeDelegatePane(*view);
    }
    return std::unexpected(unavailable("Could not create terminal surface."));
  }
  // Set only now, so that a launch that failed does not hold the alias.
  if (request.alias) view->setAlias(request.alias);
  if (!source || request.focus || madeWindow) {
    focusLaunchedTerminal(*view, *window);
  } else {
    // The selection goes back first. The reveal then compares canvases, finds another one shown,
    // and leaves the caller's view unscrolled.
    if (workspaceWindow) window->selectWorkspace(previousWorkspace);
    revealLaunchedTerminal(*view, *window);
  }
  return TerminalLaunchResult{1, launchedID(*view), true};
}

// The window comes to the front before the pane gets the keyboard. Occlusion is updated last, when
// the workspace to be shown is settled.
void AppDelegate::focusLaunchedTerminal(TerminalView& view, TerminalWindow& window) {
  window.makeKeyAndOrderFront();
  window.makePaneFirstResponder(view);
  // Selecting the pane shows its workspace too.
  if (auto canvas = view.canvasView()) canvas->select(view);
  window.refreshWorkspaces(true);
  application_->activateIgnoringOtherApps();
  window.updateTerminalOcclusion();
  scheduleSessionSave();
}

// The caller keeps the focus; the terminal only comes into view when its
// workspace is the one shown.
void AppDelegate::revealLaunchedTerminal(TerminalView& view, TerminalWindow& window) {
  const auto canvas = view.canvasView();
  // A terminal in a workspace that is not shown is only listed. The layout runs before the reveal
  // because the new pane needs its frame before it can be scrolled to.
  if (canvas && canvas == window.activeCanvasView()) {
    canvas->layoutNow();
    canvas->revealKeepingFocus(view);
  }
  window.refreshWorkspaces(true);
  window.updateTerminalOcclusion();
  scheduleSessionSave();
}

}  // namespace orvane
