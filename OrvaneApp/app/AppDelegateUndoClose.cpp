// Undo Close: the newest closed window, workspace or pane brought back as
// near to where it was as the open windows allow.
#include <algorithm>
#include <climits>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

// Both conditions must hold: there is a closed item and no text is being edited. undoClose doesn't
// look at text editing itself, so a caller that wants that rule kept has to ask here first.
bool AppDelegate::canUndoClose() const { return !closedItems_.history().isEmpty() && !application_->editingText(); }

void AppDelegate::undoClose() {
  if (plinket_ == nullptr || terminating_) return;
  // Each pass takes the newest item off the history. An item with nothing left to restore is
  // dropped and the next older one tried, so one call may use up several items but reopens at most
  // one.
  while (auto item = closedItems_.history().pop()) {
    // Gathered from the open panes of the listed windows, so that restorable can tell which
    // identifiers and aliases are in use now. A pane whose identifier was taken since its close
    // then comes back under another.
    std::set<SessionUUID> takenIDs;
    std::set<std::string> takenAliases;
    for (const auto& window : registry_->windows()) {
      const auto workspaces = window->workspaces();
      if (!workspaces) continue;
      for (const auto& workspace : *workspaces) {
        if (!workspace.canvas) continue;
        for (const auto& pane : workspace.canvas->paneFaces()) {
          if (!pane) continue;
          if (const auto id = sessionPaneID(*pane)) takenIDs.insert(*id);
          if (auto alias = pane->alias()) takenAliases.insert(std::move(*alias));
        }
      }
    }
    const auto restorable = item->restorable(takenIDs, takenAliases);
    if (!restorable) {
      closedItems_.releaseOutput({*item});
      continue;
    }
    if (!restore(*restorable)) {
      // The item as it was popped goes back, not the result of restorable, so a later attempt
      // works out afresh which identifiers are free. Stopping here instead of trying an older item
      // keeps the history in order.
      closedItems_.history().push(std::move(*item));
      application_->beep();
      return;
    }
    // Runs after the rebuild, when a reopened terminal carries its identifier again; its kept
    // output therefore stays.
    closedItems_.releaseOutput({*item});
    std::string what;
    if (std::holds_alternative<ClosedItem::Window>(item->item))
      what = "window";
    else if (std::holds_alternative<ClosedItem::Workspace>(item->item))
      what = "workspace";
    else
      what = std::get<ClosedItem::Pane>(item->item).pane.terminal() ? "terminal" : "preview";
    commands_->recordAppEvent("close.undone", what);
    scheduleSessionSave();
    return;
  }
  application_->beep();
}

// restoringSession_ is set for the whole rebuild and cleared at the single exit, so an early
// return added between the two would leave it set. The branches only collect viewports; they are
// applied together at the end.
bool AppDelegate::restore(const ClosedItem& item) {
  restoringSession_ = true;
  Viewports viewports;
  bool restored = false;
  if (const auto* window = std::get_if<ClosedItem::Window>(&item.item)) {
    if (auto rebuilt = restoreGroup(window->group, true, viewports)) {
      rebuilt->makeKeyAndOrderFront();
      rebuilt->focusTerminal();
      registry_->noteKey(rebuilt);
      restored = true;
    }
  } else if (const auto* workspace = std::get_if<ClosedItem::Workspace>(&item.item)) {
    // A window that still holds one of the old neighbours comes before the active one. With no
    // usable window the workspace is wrapped in a group and gets a window of its own.
    const auto open = registry_->workspaceHolding(workspace->neighbors);
    const auto target = open ? open->window : registry_->activeTerminalWindow();
    const auto& canvas = workspace->workspace.canvas;
    if (target && target->workspaces()) {
      const std::string directory = WorkingDirectoryStore::startingDirectory(canvas.startingDirectory());
      const auto startingID = canvas.startingTerminalID();
      if (workspaceCommands_->add(*target, directory, std::nullopt, std::nullopt,
                                  startingID ? std::optional(startingID->lowercase()) : std::nullopt,
                                  canvas.paneCount() > 0, reopenedIdentity(workspace->workspace))) {
        restoreWorkspaceContents(workspace->workspace, *target, viewports);
        const auto count =
            static_cast<int64_t>(target->workspaces().value_or(std::vector<WorkspaceFacts>{}).size());
        // The workspace moves only if its old place comes before the last. With index 0 and two
        // workspaces, 0 < 1 moves it to the front; with index 3 and two, 3 < 1 fails and it stays
        // at the end.
        if (workspace->index < count - 1) target->reorderSelected(workspace->index);
        target->makeKeyAndOrderFront();
        target->focusTerminal();
        restored = true;
      }
    } else {
      TerminalSession::Group group;
      group.workspaces.push_back(workspace->workspace);
      restored = restoreGroup(group, true, viewports) != nullptr;
    }
  } else if (const auto* pane = std::get_if<ClosedItem::Pane>(&item.item)) {
    restored = restorePane(pane->pane, pane->place, pane->neighbors, viewports);
  }
  applyViewports(viewports);
  restoringSession_ = false;
  registry_->scheduleSynchronize();
  return restored;
}

// Looks for a canvas in order of closeness: the one holding the split's sibling, one holding a
// neighbour, the selected workspace of the active window, and last a new window.
bool AppDelegate::restorePane(const TerminalSession::Pane& pane, const CanvasPlace& place,
                              const std::vector<SessionUUID>& neighbors, Viewports& viewports) {
  if (plinket_ == nullptr || pane.split()) return false;
  std::optional<WindowWorkspace> target;
  if (place.split) target = registry_->workspaceHolding(place.split->sibling);
  if (!target) target = registry_->workspaceHolding(neighbors);
  CanvasPlace at = place;
  if (!target) {
    if (const auto active = registry_->activeTerminalWindow()) {
      for (const auto& workspace : active->workspaces().value_or(std::vector<WorkspaceFacts>{})) {
        if (workspace.selected && workspace.canvas) target = WindowWorkspace{active, workspace};
      }
    }
    if (!target) {
      TerminalSession::Group group;
      TerminalSession::Workspace workspace;
      workspace.canvas.columns.push_back({place.width, pane, std::nullopt});
      group.workspaces.push_back(std::move(workspace));
      return restoreGroup(group, true, viewports) != nullptr;
    }
    // The old place has no meaning on a foreign canvas, so only the width is kept. INT64_MAX lies
    // beyond any column, which makes the pane a new last one.
    at = CanvasPlace{INT64_MAX, place.width, std::nullopt, false};
  }
  auto& canvas = *target->workspace.canvas;
  // Checked before the pane is built, so a refusal starts no terminal and loads no preview;
  // undoClose then puts the item back.
  if (canvas.isFull()) return false;
  std::shared_ptr<DelegatePane> rebuilt;
  if (const auto* terminal = pane.terminal()) {
    auto view = terminalMaker_->terminal({{0, 0}, {place.width, canvas.bounds().size.height}},
                                         WorkingDirectoryStore::startingDirectory(terminal->directory),
                                         PaneZoom::normalized(terminal->zoom), std::nullopt, std::nullopt,
                                         terminal->id.value_or(SessionUUID::random()).lowercase());
    if (!view) return false;
    view->setAlias(terminal->name);
    view->setCustomTitle(terminal->title);
    rebuilt = std::move(view);
  } else if (const auto* preview = pane.preview()) {
    if (!commands_->previewAllowed(preview->url)) return false;
    rebuilt = commands_->makePreview(*preview, preview->id.value_or(SessionUUID::random()), false);
    if (!rebuilt) return false;
    rebuilt->setAlias(preview->name);
  }
  if (!rebuilt) return false;
  canvas.restore(rebuilt, at);
  target->window->makeKeyAndOrderFront();
  canvas.select(*rebuilt);
  target->window->updateTerminalOcclusion();
  return true;
}

}  // namespace orvane
