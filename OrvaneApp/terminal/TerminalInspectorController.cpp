/*
 * Opens a window on the engine's inspector of one terminal surface and takes both down once. The
 * factory builds view, window and controller, and showing the window starts the drawing. The
 * window reports back through a weak pointer. Closing and destruction share one teardown, guarded
 * by a flag. The surface remembered at the start decides whether the terminal may still be used,
 * since it can have gone or changed its surface in the meantime.
 */
#include "OrvaneApp/terminal/TerminalInspectorController.h"

#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

std::string terminalInspectorTitle(const std::string& paneTitle) {
  return "Terminal Inspector \u2014 " + paneTitle;
}

void TerminalInspectorWindow::windowWillClose() {
  if (auto owner = controller.lock()) owner->close();
}

void TerminalInspectorWindow::windowDidBecomeKey() {
  if (auto owner = controller.lock()) owner->windowDidChangeKey(true);
}

void TerminalInspectorWindow::windowDidResignKey() {
  if (auto owner = controller.lock()) owner->windowDidChangeKey(false);
}

void TerminalInspectorWindow::windowDidMiniaturize() {
  if (auto owner = controller.lock()) owner->windowDidChangeVisibility();
}

void TerminalInspectorWindow::windowDidDeminiaturize() {
  if (auto owner = controller.lock()) owner->windowDidChangeVisibility();
}

std::shared_ptr<TerminalInspectorController> TerminalInspectorController::make(TerminalView& terminal) {
  plinket_surface_t surface = terminal.surface();
  if (surface == nullptr) return nullptr;
  plinket_inspector_t inspector = plinket_surface_inspector(surface);
  if (inspector == nullptr) return nullptr;
  std::shared_ptr<TerminalInspectorView> view = TerminalInspectorView::make(inspector);
  if (!view) {
    // No controller exists yet to free the inspector, so it is freed here, through its surface.
    plinket_inspector_free(surface);
    return nullptr;
  }
  std::shared_ptr<TerminalInspectorController> controller(new TerminalInspectorController());
  controller->terminal_ = std::static_pointer_cast<TerminalView>(terminal.shared_from_this());
  controller->surface_ = surface;
  controller->view_ = view;
  controller->window_ = std::make_unique<TerminalInspectorWindow>(platform::Rect{{0, 0}, kContentSize});
  // A window of its own, in the middle of the terminal window's screen.
  if (const platform::Window* parent = terminal.window()) {
    // Without a screen the terminal window's own content area is the frame to centre in. On a
    // visible frame 1920 wide starting at 0, x becomes (1920 - 850) / 2 = 535.
    const platform::Rect around = parent->screenVisibleFrame().value_or(parent->contentRect());
    controller->window_->setFrameOrigin({around.origin.x + (around.size.width - kContentSize.width) / 2,
                                         around.origin.y + (around.size.height - kContentSize.height) / 2});
  }
  // Weak, because the controller owns the window; a strong pointer would keep both alive for good.
  controller->window_->controller = controller;
  controller->window_->setTitle(terminalInspectorTitle(terminal.paneTitle()));
  controller->window_->setContentView(view);
  return controller;
}

// Does nothing after a close. It cannot go through close, which needs a shared pointer to this
// object.
TerminalInspectorController::~TerminalInspectorController() { release(); }

std::shared_ptr<TerminalView> TerminalInspectorController::liveTerminal() const {
  std::shared_ptr<TerminalView> terminal = terminal_.lock();
  if (!terminal || terminal->surface() != surface_) return nullptr;
  return terminal;
}

void TerminalInspectorController::show() {
  if (closed_) return;
  const std::shared_ptr<TerminalView> terminal = liveTerminal();
  if (!terminal) return;
  window_->makeKeyAndOrderFront();
  window_->makeFirstResponder(view_.get());
  terminal->updateFocus();
  // Comes after the window is ordered front, since the view starts its frames only in a visible
  // window.
  view_->updateVisibility();
}

void TerminalInspectorController::windowDidChangeKey(bool key) {
  view_->setFocused(key);
  if (!key) return;
  if (const std::shared_ptr<TerminalView> terminal = liveTerminal()) terminal->updateFocus();
}

void TerminalInspectorController::saveEvents(std::string text) {
  if (closed_) return;
  if (!exporter_) {
    exporter_ =
        TerminalOutputExportCoordinator::make({.reportError = TerminalOutputExportCoordinator::reportNativeAlert});
  }
  exporter_->save(std::move(text), window_.get());
}

void TerminalInspectorController::close() {
  if (closed_) return;
  // Taken before the teardown and held to the end, so that the terminal outlives the call that
  // makes it forget this controller.
  const std::shared_ptr<TerminalView> terminal = liveTerminal();
  release();
  // The window may be closing itself (its close button, Escape): it stays
  // until that close has finished with it.
  if (auto self = weak_from_this().lock()) platform::DispatchQueue::main().async([keep = std::move(self)] {});
  if (terminal) terminal->forgetInspector(*this);
}

void TerminalInspectorController::release() {
  if (closed_) return;
  // Set before anything else, so that a call arriving during the teardown returns at once.
  closed_ = true;
  // An answered save still writes; an open question goes with the window.
  if (exporter_) exporter_->cleanup(true);
  // The view gives up its focus while the inspector still exists to be told.
  window_->makeFirstResponder(nullptr);
  const std::shared_ptr<TerminalView> terminal = liveTerminal();
  // The inspector is freed through its surface, so only while the terminal still has that surface.
  // Otherwise the view just forgets its pointer, as the stored surface may be gone.
  view_->detach(terminal ? &plinket_inspector_free : nullptr, surface_);
  // Cut before the close, so that the window's own closing report finds no controller to call.
  window_->controller.reset();
  window_->close();
}

}  // namespace orvane
