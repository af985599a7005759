/*
 * Opens a page the user types as a preview in the front window's canvas, and reloads the focused
 * preview. The prompt checks for room, keeps weak handles to the window, canvas and focused pane,
 * and opens a sheet; the answer goes to `placeTypedPreview`, which resolves the address, checks
 * for room again, then builds and places the preview. A refusal before the sheet beeps, while a
 * later one comes back as an error and is shown as an alert.
 */
#include "OrvaneApp/window/PreviewCommands.h"

#include <string_view>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/session/WebTarget.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {
namespace {

constexpr std::string_view kNewPreviewDetail =
    "Show a page beside your terminals: a URL, a localhost address such as localhost:3000, or a file such as an "
    "HTML page, a PDF or an image.";
constexpr std::string_view kNewPreviewPlaceholder = "https://example.com or ~/project/index.html";

// Compares addresses only and skips empty workspace entries.
bool holdsCanvas(const TerminalWindow& window, const TerminalCanvasView* canvas) {
  for (const auto& workspace : window.workspaceList())
    if (workspace && workspace->canvas.get() == canvas) return true;
  return false;
}

}  // namespace

// A `shared_ptr` must own the object from the start, because the sheet's answer reaches it through
// `weak_from_this`.
std::shared_ptr<PreviewCommands> PreviewCommands::make(std::shared_ptr<WindowRegistry> registry) {
  return std::shared_ptr<PreviewCommands>(new PreviewCommands(std::move(registry)));
}

void PreviewCommands::promptForPreview(bool below) {
  auto window = registry_->activeTerminalWindow();
  auto canvas = window ? window->activeCanvasView() : nullptr;
  if (!canvas || canvas->isFull()) return beep();
  auto focused = window->focusedDelegatePane();
  if (below && (!focused || !canvas->canSplit(*focused))) return beep();
  // Copied when the question is asked, so the answer is resolved against that folder even if the
  // terminal has changed directory or closed by then. It stays empty without a focused pane or a
  // terminal near it.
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
        // A canvas can still be alive and yet no longer belong to this window, so holding it is
        // not enough. In that case, or when the sheet was cancelled, the answer is dropped without
        // an alert.
        if (!self || !w || !c || !text || !holdsCanvas(*w, c.get())) return;
        auto placed = self->placeTypedPreview(*text, below, *w, *c, weakFocused.lock(), folder);
        if (!placed) self->alert("Unable to open the page", placed.error().message, w.get());
      },
      std::string(kNewPreviewPlaceholder));
}

std::expected<void, QueryFailure> PreviewCommands::placeTypedPreview(const std::string& text, bool below,
                                                                     TerminalWindow& window,
                                                                     TerminalCanvasView& canvas,
                                                                     const std::shared_ptr<DelegatePane>& focused,
                                                                     const std::optional<std::string>& folder) {
  auto url = WebTarget::resolve(text, folder);
  if (!url) return std::unexpected(url.error());
  // Panes may have been added while the sheet was open, so the prompt's checks are repeated. They
  // come before `makePreview`, so a refused request creates no preview.
  if (canvas.isFull()) return std::unexpected(QueryFailure{ReplyCode::malformed, "Workspace is full."});
  if (below && (!focused || !canvas.canSplit(*focused)))
    return std::unexpected(QueryFailure{ReplyCode::malformed, "This column is full."});
  TerminalSession::Preview saved;
  saved.url = url->absoluteString();
  auto preview = makePreview(saved);
  if (!preview) return std::unexpected(QueryFailure{ReplyCode::unavailable, "The preview could not be made."});
  const double zoom = TerminalCanvasView::inheritedZoom(focused.get(), &canvas);
  preview->setZoomFactor(zoom);
  // The check above has already refused a missing pane when `below` is set, so `focused` can be
  // dereferenced here. It may be null on the other branch, which does not use it.
  if (below) {
    canvas.stackPreview(preview, *focused, false, 0.5, true);
  } else {
    canvas.appendPreview(preview, columnWidth(zoom, canvas), canvas.indexAfterFocusedColumn());
    canvas.select(*preview);
  }
  placed(window);
  return {};
}

void PreviewCommands::reloadPreview() {
  auto window = registry_->activeTerminalWindow();
  auto preview = window ? window->focusedDelegatePreview() : nullptr;
  // A null preview casts to null, so having no window, no focused preview or one of another class
  // does nothing.
  if (auto* view = dynamic_cast<PreviewView*>(preview.get())) view->reload();
}

}  // namespace orvane
