/*
 * Each record method captures a window, workspace or pane while it is still in place, gathers the
 * terminals it holds, and passes both to record. There the terminals' output is saved or dropped
 * according to the setting, the item goes onto the history, and releaseOutput deals with the items
 * the push hands back. Their output is removed only when neither the history nor a registered
 * window still names the terminal.
 */
#include "OrvaneApp/app/ClosedItems.h"

#include <algorithm>

#include "OrvaneApp/app/KeptOutputController.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

std::set<std::string> ClosedItems::heldTerminals() const {
  std::set<std::string> held;
  for (const auto& id : history_.heldTerminals()) held.insert(id.lowercase());
  return held;
}

void ClosedItems::forget() {
  history_.removeAll();
}

void ClosedItems::recordWindowClose(TerminalWindow& window) {
  // A window that has already left the registry is not recorded, so this has to run before the
  // registry lets it go.
  const bool listed = std::any_of(registry_->windows().begin(), registry_->windows().end(),
                                  [&](const auto& w) { return w.get() == &window; });
  const auto workspaces = window.workspaces();
  if (!listed || !workspaces) return;
  const bool hasPane = std::any_of(workspaces->begin(), workspaces->end(), [](const WorkspaceFacts& w) {
    return w.canvas && !w.canvas->paneFaces().empty();
  });
  if (!hasPane) return;
  record(ClosedItem{ClosedItem::Window{capturedGroup(window)}}, window.terminalViews());
}

void ClosedItems::recordWorkspaceClose(const Uuid& workspace, TerminalWindow& window) {
  const auto workspaces = window.workspaces();
  if (!workspaces) return;
  const auto it = std::find_if(workspaces->begin(), workspaces->end(),
                               [&](const WorkspaceFacts& w) { return w.id == workspace; });
  if (it == workspaces->end()) return;
  ClosedItem::Workspace item{capturedWorkspace(*it), it - workspaces->begin(), {}};
  // The neighbours are the panes of the other workspaces that have a canvas. Comparing addresses
  // works because the found workspace is an element of this same vector.
  for (const auto& other : *workspaces) {
    if (&other == &*it || !other.canvas) continue;
    const auto ids = sessionPaneIDs(*other.canvas);
    item.neighbors.insert(item.neighbors.end(), ids.begin(), ids.end());
  }
  record(ClosedItem{std::move(item)},
              it->canvas ? sessionTerminals(*it->canvas) : std::vector<std::shared_ptr<TerminalView>>{});
}

void ClosedItems::recordPaneClose(DelegatePane& pane) {
  const auto canvas = pane.canvasView();
  if (!canvas) return;
  const auto place = canvas->closedPlace(pane);
  const auto saved = pane.savedPane();
  // A pane is skipped when the canvas gives no place for it or when its saved form carries a
  // split.
  if (!place || !saved || saved->split()) return;
  const auto own = sessionPaneID(pane);
  ClosedItem::Pane item{*saved, *place, {}};
  for (const auto& id : sessionPaneIDs(*canvas)) {
    if (id != own) item.neighbors.push_back(id);
  }
  std::vector<std::shared_ptr<TerminalView>> terminals;
  if (auto* terminal = pane.asTerminal()) terminals.push_back(terminal->sharedSelf());
  record(ClosedItem{std::move(item)}, terminals);
}

void ClosedItems::record(ClosedItem item, const std::vector<std::shared_ptr<TerminalView>>& terminals) {
  const bool keeps = kept_->outputRestoration.mode != KeptOutputSetting::Mode::never;
  for (const auto& terminal : terminals) {
    if (!terminal) continue;
    // With the setting at never, output kept earlier for the terminal is removed rather than left
    // behind by the close.
    if (keeps)
      keptOutput().save(*terminal);
    else
      kept_->scrollback->remove(terminal->terminalID().text());
  }
  releaseOutput(history_.push(std::move(item)));
}

void ClosedItems::releaseOutput(const std::vector<ClosedItem>& items) {
  if (items.empty()) return;
  // Read after the push in record, so the set already names the terminals of the new item.
  std::set<SessionUUID> inUse = history_.heldTerminals();
  for (const auto& window : registry_->windows()) {
    for (const auto& terminal : window->terminalViews()) {
      if (const auto id = terminal ? SessionUUID::parse(terminal->terminalID().text()) : std::nullopt)
        inUse.insert(*id);
    }
  }
  for (const auto& item : items) {
    for (const auto& id : item.terminalIDs()) {
      // The insert succeeds only for an id not yet in the set. If two dropped items both name
      // terminal T and nothing else does, the first removes its output and the second finds T
      // present and skips it.
      if (inUse.insert(id).second) kept_->scrollback->remove(id.lowercase());
    }
  }
}

std::string ClosedItems::undoTitle() const {
  const auto* newest = history_.newest();
  return newest ? newest->undoTitle() : "Undo Close";
}

}  // namespace orvane
