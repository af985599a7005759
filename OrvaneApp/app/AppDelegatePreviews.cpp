// The delegate's side of preview panes outside the automation verbs:
// recording their events and closing them.
#include <utility>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

// Focus events are thinned out, other types are recorded directly. Focusing panes A, A and B in
// turn records two events, as the second A equals the last key.
void AppDelegate::recordPreviewEvent(std::string_view type, DelegatePane& preview) {
  if (type != "pane.focused") return commands_->recordAppPaneEvent(type, preview, nullptr);
  const auto facts = preview.facts();
  if (!facts) return;
  const std::string key = facts->key.hex();
  if (lastFocusedPane_ == key) return;
  lastFocusedPane_ = key;
  const std::optional<std::any> actor = commands_->queryActor();
  // The pointer refers to the local copy of the actor and is valid only during this call.
  commands_->recordPaneEvent(type, preview, actor ? &*actor : nullptr);
}

void AppDelegate::closePreviewPane(DelegatePane& preview) {
  auto canvas = preview.canvasView();
  if (!canvas) return;
  auto window = canvas->hostWindow();
  // The last pane takes its workspace with it, without a question and undoable.
  if (canvas->paneCount() <= 1 && window && window->hasWorkspaceHost()) {
    for (const auto& workspace : window->workspaceList()) {
      if (workspace && workspace->canvas == canvas) return closeWorkspace(workspace, *window, false, true);
    }
  }
  // These two steps come first because they need the preview while it is still on its canvas.
  commands_->goToSourceWillClose(&preview, nullptr);
  closedItems_.recordPaneClose(preview);
  canvas->removePreview(preview);
  if (window) window->updateTerminalOcclusion();
  scheduleSessionSave();
}

}  // namespace orvane
