// The delegate's side of preview panes outside the automation verbs:
// finding them, recording their events, closing them, and the New
// Preview, New Preview Below and Reload Preview commands.
#include <utility>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/session/WebTarget.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

constexpr std::string_view kNewPreviewDetail =
    "Show a page beside your terminals: a URL, a localhost address such as localhost:3000, or a file such as an "
    "HTML page, a PDF or an image.";
constexpr std::string_view kNewPreviewPlaceholder = "https://example.com or ~/project/index.html";

bool holdsCanvas(const TerminalWindow& window, const TerminalCanvasView* canvas) {
  for (const auto& workspace : window.workspaceList())
    if (workspace && workspace->canvas.get() == canvas) return true;
  return false;
}

}  // namespace

void AppDelegate::recordPreviewEvent(std::string_view type, DelegatePane& preview) {
  if (type != "pane.focused") return commands_->recordAppPaneEvent(type, preview, nullptr);
  const auto facts = preview.facts();
  if (!facts) return;
  const std::string key = facts->key.hex();
  if (lastFocusedPane_ == key) return;
  lastFocusedPane_ = key;
  const std::optional<std::any> actor = commands_->queryActor();
  commands_->recordPaneEvent(type, preview, actor ? &*actor : nullptr);
}

void AppDelegate::closePreviewPane(DelegatePane& preview) {
  auto canvas = preview.canvasView();
  if (!canvas) return;
  auto window = canvas->hostWindow();
  if (canvas->paneCount() <= 1 && window && window->hasWorkspaceHost()) {
    for (const auto& workspace : window->workspaceList()) {
      if (workspace && workspace->canvas == canvas) return closeWorkspace(workspace, *window, false, true);
    }
  }
  commands_->goToSourceWillClose(&preview, nullptr);
  recordPaneClose(preview);
  canvas->removePreview(preview);
  if (window) updateOcclusion(*window);
  scheduleSessionSave();
}

void AppDelegate::promptForPreview(bool below) {
  auto window = registry_->activeTerminalWindow();
  auto canvas = window ? window->activeCanvasView() : nullptr;
  if (!canvas || canvas->isFull()) return application_->beep();
  auto focused = window->focusedDelegatePane();
  if (below && (!focused || !canvas->canSplit(*focused))) return application_->beep();
  std::optional<std::string> folder;
  if (focused) {
    if (auto terminal = canvas->nearestTerminal(*focused)) folder = terminal->workingDirectory();
  }
  window->promptForText(
      "New Preview", std::string(kNewPreviewDetail), "", "Open",
      [weak = weak_from_this(), weakWindow = std::weak_ptr<TerminalWindow>(window),
       weakCanvas = std::weak_ptr<TerminalCanvasView>(canvas), weakFocused = std::weak_ptr<DelegatePane>(focused), below,
       folder](std::optional<std::string> text) {
        auto self = weak.lock();
        auto w = weakWindow.lock();
        auto c = weakCanvas.lock();
        if (!self || !w || !c || !text || !holdsCanvas(*w, c.get())) return;
        auto placed = self->placeTypedPreview(*text, below, *w, *c, weakFocused.lock(), folder);
        if (!placed) self->application_->alert("Unable to open the page", placed.error().message, {"OK"});
      },
      std::string(kNewPreviewPlaceholder));
}

std::expected<void, QueryFailure> AppDelegate::placeTypedPreview(const std::string& text, bool below,
                                                                 TerminalWindow& window, TerminalCanvasView& canvas,
                                                                 const std::shared_ptr<DelegatePane>& focused,
                                                                 const std::optional<std::string>& folder) {
  auto url = WebTarget::resolve(text, folder);
  if (!url) return std::unexpected(url.error());
  if (canvas.isFull()) return std::unexpected(QueryFailure{ReplyCode::malformed, "Workspace is full."});
  if (below && (!focused || !canvas.canSplit(*focused)))
    return std::unexpected(QueryFailure{ReplyCode::malformed, "This column is full."});
  TerminalSession::Preview saved;
  saved.url = url->absoluteString();
  auto preview = commands_->makePreview(saved, SessionUUID::random(), false);
  if (!preview) return std::unexpected(QueryFailure{ReplyCode::unavailable, "The preview could not be made."});
  const double zoom = TerminalCanvasView::inheritedZoom(focused.get(), &canvas);
  preview->setZoomFactor(zoom);
  if (below) {
    canvas.stackPreview(preview, *focused, false, 0.5, true);
  } else {
    canvas.appendPreview(preview, newPaneSize_.newColumnWidth(static_cast<int>(newPaneSize_.newPreviewColumns()), zoom, &canvas),
                         canvas.indexAfterFocusedColumn());
    canvas.select(*preview);
  }
  updateOcclusion(window);
  return {};
}

void AppDelegate::reloadPreview() {
  auto window = registry_->activeTerminalWindow();
  auto preview = window ? window->focusedDelegatePreview() : nullptr;
  if (auto* view = dynamic_cast<PreviewView*>(preview.get())) view->reload();
}

}  // namespace orvane
