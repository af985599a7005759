/*
 * Puts the image view in a window that keeps itself alive: open stores a strong reference in
 * self_, and windowWillClose gives it up. open also wraps the caller's show and close hooks so
 * that the window acts first, then asks the coordinator for a controller and hands it to the view.
 */
#include "OrvaneApp/output/TerminalImageWindow.h"

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

TerminalImageWindow::TerminalImageWindow()
    : Window({{0, 0}, TerminalImageWindowView::kContentSize}), view_(std::make_shared<TerminalImageWindowView>()) {
  setTitle(std::string(kTitle));
  setContentMinSize(TerminalImageWindowView::kMinimumSize);
  setClosesOnEscape(true);
  setContentView(view_);
}

TerminalImageResult<std::shared_ptr<TerminalImageWindow>> TerminalImageWindow::open(
    TerminalImageCoordinator& coordinator, TerminalImageSnapshot snapshot, TerminalImageController::Hooks hooks) {
  auto window = std::make_shared<TerminalImageWindow>();
  std::weak_ptr<TerminalImageWindow> weak = window;
  hooks.window = window.get();
  hooks.show = [weak, next = std::move(hooks.show)] {
    if (auto self = weak.lock()) self->makeKeyAndOrderFront();
    if (next) next();
  };
  hooks.closeWindow = [weak, next = std::move(hooks.closeWindow)] {
    if (auto self = weak.lock()) self->close();
    if (next) next();
  };
  window->self_ = window;
  auto controller = coordinator.show(std::move(snapshot), window->view_->hooks(std::move(hooks)));
  if (!controller) {
    // Without this, the cycle through self_ would keep a refused window alive for good.
    window->self_.reset();
    return std::unexpected(controller.error());
  }
  // Until this call the view has no controller, so a change reported during show only disables its
  // buttons.
  window->view_->setController(*controller);
  return window;
}

bool TerminalImageWindow::windowShouldClose() { return true; }

void TerminalImageWindow::windowWillClose() {
  // The last edit is rendered and remembered before the window goes.
  if (const auto& controller = view_->controller()) controller->windowWillClose();
  // Released after the close has finished with the window.
  platform::DispatchQueue::main().async([keep = std::move(self_)] {});
}

}  // namespace orvane
