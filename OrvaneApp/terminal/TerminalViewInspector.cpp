// A terminal's inspector window: opened by the menu command, and opened,
// closed and redrawn when the engine asks for the terminal's surface.
#include "OrvaneApp/terminal/TerminalInspectorController.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Alert.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// Opens, closes and redraws the inspector through one controller that the view owns and creates on
// first use, with an alert sheet when it cannot be made. Requests from the engine are queued on
// the main queue and may run late, so each holds its targets weakly and checks on arrival that
// they are still the current ones.
void TerminalView::showInspector() {
  if (surface_ == nullptr) return;
  if (!inspectorController_) inspectorController_ = TerminalInspectorController::make(*this);
  if (const std::shared_ptr<TerminalInspectorController> controller = inspectorController_) {
    controller->show();
    return;
  }
  platform::Window* shown = window();
  if (shown == nullptr) return;
  platform::Alert alert;
  alert.messageText = "Terminal Inspector unavailable";
  alert.informativeText = "Orvane could not initialize the diagnostic OpenGL renderer.";
  alert.buttons = {"OK"};
  alert.beginSheet(*shown, [](size_t, const platform::Alert&) {});
}

void TerminalView::queueInspectorAction(plinket_action_inspector_e action) {
  if (surface_ == nullptr) return;
  platform::DispatchQueue::main().async([weak = weakSelf(), surface = surface_, action] {
    const std::shared_ptr<TerminalView> self = weak.lock();
    if (!self || self->surface_ != surface) return;
    // Read when the block runs, not when it was queued, so two toggles in a row open the inspector
    // and then close it.
    const std::shared_ptr<TerminalInspectorController> controller = self->inspectorController_;
    switch (action) {
      case PLINKET_INSPECTOR_TOGGLE:
        if (controller) {
          controller->close();
        } else {
          self->showInspector();
        }
        break;
      case PLINKET_INSPECTOR_SHOW: self->showInspector(); break;
      case PLINKET_INSPECTOR_HIDE:
        if (controller) controller->close();
        break;
    }
  });
}

void TerminalView::queueInspectorRender() {
  if (surface_ == nullptr || !inspectorController_) return;
  platform::DispatchQueue::main().async(
      [weak = weakSelf(), surface = surface_, wanted = std::weak_ptr(inspectorController_)] {
        const std::shared_ptr<TerminalView> self = weak.lock();
        const std::shared_ptr<TerminalInspectorController> controller = wanted.lock();
        // The surface or the controller may have been replaced since the request was queued; a
        // redraw meant for the old one is dropped.
        if (!self || self->surface_ != surface || !controller || self->inspectorController_ != controller ||
            controller->isClosed()) {
          return;
        }
        controller->view().setNeedsDisplay();
      });
}

bool terminalInspectorExport(TerminalView& terminal, std::string text) {
  const std::shared_ptr<TerminalInspectorController>& controller = terminal.inspectorController();
  if (!controller || controller->isClosed()) return false;
  platform::DispatchQueue::main().async(
      [wanted = std::weak_ptr(controller), text = std::move(text)]() mutable {
        // A controller that has gone by now drops the text, so the true returned below means the
        // export was queued, not that it was saved.
        if (const std::shared_ptr<TerminalInspectorController> owner = wanted.lock())
          owner->saveEvents(std::move(text));
      });
  return true;
}

void TerminalView::forgetInspector(const TerminalInspectorController& controller) {
  // Compared by identity, so a controller that has already been replaced cannot clear its
  // successor.
  if (inspectorController_.get() == &controller) inspectorController_.reset();
}

void TerminalView::closeInspector() {
  // The local reference keeps the controller alive until close() returns, even if forgetInspector
  // resets the member meanwhile.
  if (const std::shared_ptr<TerminalInspectorController> controller = inspectorController_) controller->close();
}

}  // namespace orvane
