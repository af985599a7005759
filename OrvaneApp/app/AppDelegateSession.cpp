// The delegate's side of the saved session: asking for saves, turning the
// live windows into a TerminalSession and rebuilding windows, workspaces
// and canvases from one at launch and for Undo Close.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

constexpr double kSaveDelay = 0.2;

// Anything on the canvas that is not a terminal counts as a preview. Pane order is kept, so the
// front of the result is the first preview, the one restoreWorkspaceContents selects when no
// terminal can take the focus.
std::vector<std::shared_ptr<DelegatePane>> previewsOf(const TerminalCanvasView& canvas) {
  std::vector<std::shared_ptr<DelegatePane>> previews;
  for (const auto& pane : canvas.paneFaces()) {
    if (pane && pane->asTerminal() == nullptr) previews.push_back(pane);
  }
  return previews;
}

}  // namespace

// Made on first use. The delegate keeps the saver, so the callbacks hold the delegate weakly; a
// shared pointer would close a cycle and neither would be freed. The delegate must already be held
// by a shared_ptr at the first call, or weak_from_this is empty and isActive answers false for
// good.
SessionSaver& AppDelegate::sessionSaver() {
  if (!sessionSaver_) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SessionSaver::Callbacks callbacks;
    callbacks.isActive = [weak] {
      auto self = weak.lock();
      return self && !self->restoringSession_ && self->pendingRestoreDiscards_ == 0 &&
             !self->preservingFailedSession_ && !self->terminating_;
    };
    callbacks.capture = [weak] {
      auto self = weak.lock();
      return self ? capturedSession(*self->registry_) : TerminalSession{};
    };
    callbacks.onSave = [weak](const TerminalSession&) {
      if (auto self = weak.lock()) self->lastWindowPreferences_.save();
    };
    sessionSaver_ = SessionSaver::make(std::make_shared<SessionStore>(environment_.sessionDefaults),
                                       kSaveDelay, std::move(callbacks));
  }
  return *sessionSaver_;
}

void AppDelegate::scheduleSessionSave() { sessionSaver().schedule(); }

void AppDelegate::saveSession(const std::optional<TerminalSession>& session) { sessionSaver().save(session); }

bool AppDelegate::restoreSession(std::optional<TerminalSession> session, bool activate) {
  if (!registry_->empty()) return false;
  if (!session) session = sessionSaver().load();
  if (!session || !session->isValid()) return false;
  const TerminalSession unique = session->withUniqueTerminalIDs().withUniqueAliases();
  if (unique.groups.empty()) return false;
  // Opening windows asks for saves, and one taken now would replace the stored session with a
  // half-built one. isActive answers false while this is set.
  restoringSession_ = true;
  Viewports viewports;
  std::vector<std::shared_ptr<TerminalWindow>> windows;
  for (const auto& group : unique.groups) {
    if (auto window = restoreGroup(group, activate, viewports)) windows.push_back(std::move(window));
  }
  if (unique.activeGroup >= 0 && static_cast<size_t>(unique.activeGroup) < windows.size()) {
    const auto& window = windows[static_cast<size_t>(unique.activeGroup)];
    if (activate) window->makeKeyAndOrderFront();
    window->focusTerminal();
    registry_->noteKey(window);
  }
  applyViewports(viewports);
  // Cleared before the synchronisation is scheduled, since the save that follows from it would be
  // refused while the flag is set.
  restoringSession_ = false;
  registry_->scheduleSynchronize();
  return !registry_->empty();
}

void AppDelegate::applyViewports(const Viewports& viewports) {
  for (const auto& [canvas, x] : viewports) {
    canvas->layoutNow();
    canvas->pan(x);
  }
}

// The first workspace that opens creates the window, and the later ones are added to it. One that
// cannot open is passed over together with its contents, and null comes back when none opened.
// Viewport positions are only collected here, for the caller to apply through applyViewports.
std::shared_ptr<TerminalWindow> AppDelegate::restoreGroup(const TerminalSession::Group& group, bool activate,
                                                          Viewports& viewports) {
  std::shared_ptr<TerminalWindow> window;
  double narrowed = 0;
  for (const auto& workspace : group.workspaces) {
    const std::string directory =
        WorkingDirectoryStore::startingDirectory(workspace.canvas.startingDirectory());
    const auto startingID = workspace.canvas.startingTerminalID();
    const auto terminalID = startingID ? std::optional(startingID->lowercase()) : std::nullopt;
    const bool withTerminal = workspace.canvas.paneCount() > 0;
    if (!window) {
      window = windowMaker_->terminalWindow(nullptr, directory, std::nullopt, std::nullopt, terminalID,
                                            activate, withTerminal, reopenedIdentity(workspace));
      if (!window) continue;
      if (group.preferences) window->setPreferences(*group.preferences);
      window->setWindowName(TerminalSession::normalizedTitle(group.name));
      // What setFrameOnScreen returns is kept for each workspace of the window, since each canvas
      // has to adapt to it; without a saved frame it stays 0.
      if (group.frame) narrowed = window->setFrameOnScreen(*group.frame);
      // Recorded after the move onto the screen: a frame saved at x 1500 that had to go to 1120 is
      // remembered as 1120.
      window->setSessionFrame(window->frame());
    } else if (!workspaceCommands_->add(*window, directory, std::nullopt, std::nullopt, terminalID,
                                        withTerminal, reopenedIdentity(workspace))) {
      continue;
    }
    restoreWorkspaceContents(workspace, *window, viewports, narrowed);
  }
  if (!window) return nullptr;
  window->selectWorkspace(group.selectedWorkspace);
  if (activate)
    window->makeKeyAndOrderFront();
  else
    window->orderFront();
  return window;
}

// The title always comes back, the identifier only if no open workspace has it. If two saved
// groups both carry identifier 700, the first restored gets it and the second is opened without
// one.
WorkspaceIdentity AppDelegate::reopenedIdentity(const TerminalSession::Workspace& saved) const {
  WorkspaceIdentity identity{.id = std::nullopt, .title = saved.title};
  if (saved.id) {
    const Uuid id = queryUuid(*saved.id);
    const auto open = registry_->workspaces();
    if (std::none_of(open.begin(), open.end(),
                     [&](const WindowWorkspace& pair) { return pair.workspace.id == id; }))
      identity.id = id.text();
  }
  return identity;
}

void AppDelegate::restoreWorkspaceContents(const TerminalSession::Workspace& saved, TerminalWindow& window,
                                           Viewports& viewports, double narrowed) {
  const auto canvas = plinket_ != nullptr ? workspaceCommands_->makeCanvas(window) : nullptr;
  if (canvas) {
    std::shared_ptr<TerminalView> placeholder;
    // Looked up before replaceSelected, which takes the old canvas out of its place. This terminal
    // was started by restoreGroup under the saved starting identifier.
    if (const auto old = window.activeCanvasView()) {
      const auto terminals = sessionTerminals(*old);
      if (!terminals.empty()) placeholder = terminals.front();
    }
    window.replaceSelected(canvas);
    bool placeholderUsed = false;
    // The first terminal asked for takes over the placeholder, so the one already started is kept
    // and no second is made under the same identifier. With saved terminals 1 and 2, the first
    // reuses it and only the second is created.
    const auto makePane = [&](const TerminalSession::Terminal& terminal) -> std::shared_ptr<DelegatePane> {
      if (placeholder && !placeholderUsed) {
        placeholderUsed = true;
        return placeholder;
      }
      return terminalMaker_->terminal({}, WorkingDirectoryStore::startingDirectory(terminal.directory), 1.0,
                                      std::nullopt, std::nullopt,
                                      terminal.id.value_or(SessionUUID::random()).lowercase());
    };
    const auto makePreview = [&](const TerminalSession::Preview& preview) {
      return commands_->makePreview(preview, preview.id.value_or(SessionUUID::random()), true);
    };
    for (const auto& column : saved.canvas.columns) canvas->appendSaved(column, makePane, makePreview);
    // No saved pane claimed the placeholder, so no canvas shows it any more and it has to be shut
    // down here.
    if (placeholder && !placeholderUsed) commands_->shutdownTerminals({placeholder});
    canvas->setSwipeToPan(saved.canvas.swipeToPan);
    // Saved on a larger screen: what was seen whole there still is.
    window.layoutIfNeeded();
    canvas->keepWholeColumnsInView(narrowed);
    const auto terminals = sessionTerminals(*canvas);
    const auto previews = previewsOf(*canvas);
    // focusedPane counts terminals only, not all panes: with the columns preview, terminal,
    // terminal, the value 1 means the third column.
    if (saved.focusedPane >= 0 && static_cast<size_t>(saved.focusedPane) < terminals.size())
      window.makePaneFirstResponder(*terminals[static_cast<size_t>(saved.focusedPane)]);
    else if (!previews.empty())
      canvas->select(*previews.front());
  }
  if (const auto active = window.activeCanvasView()) viewports.emplace_back(active, saved.canvas.viewportX);
  window.setSelectedTitle(saved.title);
  window.setSelectedSidebarCollapsed(saved.sidebarCollapsed.value_or(true));
  window.showTitle();
}

}  // namespace orvane
