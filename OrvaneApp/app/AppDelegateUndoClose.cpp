// Recording closed windows, workspaces and panes in the close history and
// bringing the newest back with Undo Close, as near to where it was as the
// open windows allow. Kept output of closed terminals lives as long as
// some item or open terminal still names it.
#include <algorithm>
#include <climits>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

std::vector<std::shared_ptr<TerminalView>> canvasTerminals(const TerminalCanvasView& canvas) {
  std::vector<std::shared_ptr<TerminalView>> terminals;
  for (const auto& pane : canvas.paneFaces()) {
    if (auto* terminal = pane ? pane->asTerminal() : nullptr)
      terminals.push_back(terminal->sharedSelf());
  }
  return terminals;
}

}  // namespace

std::set<std::string> AppDelegate::heldTerminals() const {
  std::set<std::string> held = heldTerminals_;
  for (const auto& id : closeHistory_.heldTerminals()) held.insert(id.lowercase());
  return held;
}

void AppDelegate::forgetClosedItems() {
  heldTerminals_.clear();
  closeHistory_.removeAll();
}

void AppDelegate::recordWindowClose(TerminalWindow& window) {
  const bool listed = std::any_of(registry_->windows().begin(), registry_->windows().end(),
                                  [&](const auto& w) { return w.get() == &window; });
  const auto workspaces = window.workspaces();
  if (!listed || !workspaces) return;
  const bool hasPane = std::any_of(workspaces->begin(), workspaces->end(), [](const WorkspaceFacts& w) {
    return w.canvas && !w.canvas->paneFaces().empty();
  });
  if (!hasPane) return;
  recordClose(ClosedItem{ClosedItem::Window{capturedGroup(window)}}, window.terminalViews());
}

void AppDelegate::recordWorkspaceClose(const Uuid& workspace, TerminalWindow& window) {
  const auto workspaces = window.workspaces();
  if (!workspaces) return;
  const auto it = std::find_if(workspaces->begin(), workspaces->end(),
                               [&](const WorkspaceFacts& w) { return w.id == workspace; });
  if (it == workspaces->end()) return;
  ClosedItem::Workspace item{capturedWorkspace(*it), it - workspaces->begin(), {}};
  for (const auto& other : *workspaces) {
    if (&other == &*it || !other.canvas) continue;
    const auto ids = sessionPaneIDs(*other.canvas);
    item.neighbors.insert(item.neighbors.end(), ids.begin(), ids.end());
  }
  recordClose(ClosedItem{std::move(item)},
              it->canvas ? canvasTerminals(*it->canvas) : std::vector<std::shared_ptr<TerminalView>>{});
}

void AppDelegate::recordPaneClose(DelegatePane& pane) {
  const auto canvas = pane.canvasView();
  if (!canvas) return;
  const auto place = canvas->closedPlace(pane);
  const auto saved = pane.savedPane();
  if (!place || !saved || saved->split()) return;
  const auto own = sessionPaneID(pane);
  ClosedItem::Pane item{*saved, *place, {}};
  for (const auto& id : sessionPaneIDs(*canvas)) {
    if (id != own) item.neighbors.push_back(id);
  }
  std::vector<std::shared_ptr<TerminalView>> terminals;
  if (auto* terminal = pane.asTerminal()) terminals.push_back(terminal->sharedSelf());
  recordClose(ClosedItem{std::move(item)}, terminals);
}

void AppDelegate::recordClose(ClosedItem item,
                              const std::vector<std::shared_ptr<TerminalView>>& terminals) {
  const bool keeps = keptShared_->outputRestoration.mode != KeptOutputSetting::Mode::never;
  for (const auto& terminal : terminals) {
    if (!terminal) continue;
    if (keeps)
      keptOutput().save(*terminal);
    else
      keptShared_->scrollback->remove(terminal->terminalID().text());
  }
  releaseOutput(closeHistory_.push(std::move(item)));
}

void AppDelegate::releaseOutput(const std::vector<ClosedItem>& items) {
  if (items.empty()) return;
  std::set<SessionUUID> inUse = closeHistory_.heldTerminals();
  for (const auto& window : registry_->windows()) {
    for (const auto& terminal : window->terminalViews()) {
      if (const auto id = terminal ? SessionUUID::parse(terminal->terminalID().text()) : std::nullopt)
        inUse.insert(*id);
    }
  }
  for (const auto& item : items) {
    for (const auto& id : item.terminalIDs()) {
      if (inUse.insert(id).second) keptShared_->scrollback->remove(id.lowercase());
    }
  }
}

std::string AppDelegate::undoCloseTitle() const {
  const auto* newest = closeHistory_.newest();
  return newest ? newest->undoTitle() : "Undo Close";
}

bool AppDelegate::canUndoClose() const { return !closeHistory_.isEmpty() && !application_->editingText(); }

void AppDelegate::undoClose() {
  if (plinket_ == nullptr || terminating_) return;
  while (auto item = closeHistory_.pop()) {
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
      releaseOutput({*item});
      continue;
    }
    if (!restore(*restorable)) {
      closeHistory_.push(std::move(*item));
      application_->beep();
      return;
    }
    releaseOutput({*item});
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
    const auto open = registry_->workspaceHolding(workspace->neighbors);
    const auto target = open ? open->window : registry_->activeTerminalWindow();
    const auto& canvas = workspace->workspace.canvas;
    if (target && target->workspaces()) {
      const std::string directory = WorkingDirectoryStore::startingDirectory(canvas.startingDirectory());
      const auto startingID = canvas.startingTerminalID();
      if (addWorkspace(*target, directory, std::nullopt, std::nullopt,
                       startingID ? std::optional(startingID->lowercase()) : std::nullopt, canvas.paneCount() > 0)) {
        restoreWorkspaceContents(workspace->workspace, *target, viewports);
        const auto count =
            static_cast<int64_t>(target->workspaces().value_or(std::vector<WorkspaceFacts>{}).size());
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
  scheduleWindowSync();
  return restored;
}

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
    at = CanvasPlace{INT64_MAX, place.width, std::nullopt, false};
  }
  auto& canvas = *target->workspace.canvas;
  if (canvas.isFull()) return false;
  std::shared_ptr<DelegatePane> rebuilt;
  if (const auto* terminal = pane.terminal()) {
    auto view = makeTerminalView({{0, 0}, {place.width, canvas.bounds().size.height}},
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
  updateOcclusion(*target->window);
  return true;
}

}  // namespace orvane
