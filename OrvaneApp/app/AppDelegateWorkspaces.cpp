// Commands on workspaces that make or close them: the canvas of a new
// workspace and its wiring, New Workspace, a workspace for a launch or a
// restore, and closing one for undo.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

bool holds(const TerminalWindow& window, const std::shared_ptr<DelegateWorkspace>& workspace) {
  const auto list = window.workspaceList();
  return std::find(list.begin(), list.end(), workspace) != list.end();
}

}  // namespace

std::shared_ptr<TerminalCanvasView> AppDelegate::makeCanvas(TerminalWindow& window) {
  auto canvas = commands_->constructCanvas(window);
  if (!canvas) return nullptr;
  canvas->newTerminalColumns = static_cast<int>(newPaneSize_.newTerminalColumns());
  canvas->setPreferences(window.windowPreferences());
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  std::weak_ptr<TerminalCanvasView> weakCanvas = canvas;
  // The window whose workspaces view holds the canvas now: a moved
  // workspace takes its canvas along.
  auto host = [weak,
               weakCanvas]() -> std::pair<std::shared_ptr<AppDelegate>, std::shared_ptr<TerminalWindow>> {
    auto self = weak.lock();
    auto c = weakCanvas.lock();
    if (!self || !c) return {nullptr, nullptr};
    return {self, self->registry().terminalWindow(c->hostWindow().get())};
  };
  canvas->onSidebarSettingsChange = [host](const CanvasSidebarSettings& settings) {
    if (auto [self, w] = host(); w) {
      WindowPreferences p = w->windowPreferences();
      p.sidebar = jobsSidebar(settings);
      w->setWindowPreferences(p);
    }
  };
  canvas->onNavigationSettingsChange = [host](const CanvasNavigationSettings& settings) {
    if (auto [self, w] = host(); w) {
      WindowPreferences p = w->windowPreferences();
      p.navigation = navigationBar(settings);
      w->setWindowPreferences(p);
    }
  };
  canvas->onChange = [host] {
    auto [self, w] = host();
    if (!self) return;
    self->scheduleSessionSave();
    if (w) w->updateTerminalOcclusion();
  };
  return canvas;
}

std::shared_ptr<TerminalView> AppDelegate::fillNewWorkspace(
    TerminalWindow& window, std::optional<std::string> explicitDirectory,
    std::optional<std::string> launchCommand, std::optional<std::string> launcherCompletionID,
    std::optional<std::string> terminalID) {
  auto focused = window.focusedDelegatePane();
  TerminalView* terminal = focused ? focused->asTerminal() : nullptr;
  auto canvas = makeCanvas(window);
  if (!canvas) return nullptr;
  const std::string directory =
      newWorkspaceDirectory(explicitDirectory, terminal ? std::optional(terminal->workingDirectory()) : std::nullopt);
  const double zoom = newPaneSize_.inheritedFontZoom(terminal);
  auto view = makeTerminalView(window.contentBounds(), directory, zoom, std::move(launchCommand),
                               std::move(launcherCompletionID), std::move(terminalID));
  if (!view) return nullptr;
  const platform::Size size = newPaneSize_.newTerminalSize(nullptr, zoom, canvas.get(), std::nullopt);
  view->setFrameSize(size);
  window.appendWorkspace(canvas);
  canvas->layoutNow();
  canvas->appendTerminal(view, size.width);
  window.makePaneFirstResponder(*view);
  window.refreshWorkspaces(true);
  window.updateTerminalOcclusion();
  scheduleSessionSave();
  return view;
}

void AppDelegate::newWorkspace() {
  auto window = registry_->activeTerminalWindow();
  if (!window) {
    newWindow();
    return;
  }
  if (plinket_ == nullptr || !window->hasWorkspaceHost()) return;
  fillNewWorkspace(*window, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

bool AppDelegate::addWorkspace(TerminalWindow& window, std::optional<std::string> startingDirectory,
                               std::optional<std::string> launchCommand,
                               std::optional<std::string> launcherCompletionID,
                               std::optional<std::string> terminalID, bool withTerminal) {
  if (plinket_ == nullptr || !window.hasWorkspaceHost()) return false;
  if (withTerminal) {
    return fillNewWorkspace(window, std::move(startingDirectory), std::move(launchCommand),
                            std::move(launcherCompletionID), std::move(terminalID)) != nullptr;
  }
  auto canvas = makeCanvas(window);
  if (!canvas) return false;
  window.appendWorkspace(canvas);
  window.refreshWorkspaces(true);
  return true;
}

void AppDelegate::closeWorkspace(const std::shared_ptr<DelegateWorkspace>& closing, TerminalWindow& window,
                                 bool confirm, bool undoable) {
  const std::shared_ptr<DelegateWorkspace> workspace = closing;  // may point into the window's list
  if (!workspace || !window.hasWorkspaceHost() || !holds(window, workspace)) return;
  const auto terminals =
      workspace->canvas ? workspace->canvas->terminalFaces() : std::vector<std::shared_ptr<TerminalView>>{};
  const bool asks = std::any_of(terminals.begin(), terminals.end(),
                                [](const auto& t) { return t->needsCloseConfirmation(); });
  if (confirm && asks &&
      !closeConfirmation_("Close workspace?", "A process is still running in this workspace.")) {
    return;
  }
  // The window may leave the list below; keep it to the end.
  auto keep = registry_->terminalWindow(&window);
  if (workspace->canvas) {
    for (const auto& pane : workspace->canvas->paneFaces()) commands_->goToSourceWillClose(pane.get(), nullptr);
  }
  commands_->goToSourceWillClose(nullptr, workspace.get());
  const bool only = window.workspaceList().size() == 1;
  if (undoable) {
    if (only) {
      closedItems_.recordWindowClose(window);
    } else {
      if (const auto id = TerminalID::uuid(workspace->id)) closedItems_.recordWorkspaceClose(*id, window);
    }
  } else {
    for (const auto& t : terminals) keptShared_->scrollback->remove(t->terminalID().text());
  }
  if (only) {
    window.close();
  } else {
    window.removeWorkspace(workspace);
  }
}

}  // namespace orvane
