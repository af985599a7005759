/*
 * Puts the table view in a window of its own and ties the window to the table's controller. open()
 * builds the window first, adds the window's own show and close steps to the caller's hooks,
 * passes those through the view and gives the result to the coordinator with the bytes; the
 * controller that comes back goes to the view. Command-C and Command-A are answered here on the
 * grid's behalf.
 */
#include "OrvaneApp/TerminalTableWindow.h"

#include "OrvaneApp/SettingsConfig.h"

namespace orvane {

TerminalTableWindow::TerminalTableWindow()
    : Window({{0, 0}, TerminalTableWindowView::kContentSize}),
      view_(std::make_shared<TerminalTableWindowView>()) {
  setTitle(std::string(kTitle));
  setContentMinSize(TerminalTableWindowView::kMinimumSize);
  view_->dark = SettingsConfig::appearanceIsDark();
  setContentView(view_);
}

TableResult<std::shared_ptr<TerminalTableWindow>> TerminalTableWindow::open(
    TerminalTableCoordinator& coordinator, std::string bytes, TerminalTableController::Hooks hooks) {
  auto window = std::make_shared<TerminalTableWindow>();
  std::weak_ptr<TerminalTableWindow> weak = window;
  // Both hooks hold the window weakly, so they never keep it alive; once it is gone, only the
  // caller's own hook still runs.
  hooks.show = [weak, next = std::move(hooks.show)] {
    if (auto self = weak.lock()) self->makeKeyAndOrderFront();
    if (next) next();
  };
  hooks.closeWindow = [weak, next = std::move(hooks.closeWindow)] {
    if (auto self = weak.lock()) self->close();
    if (next) next();
  };
  auto controller = coordinator.show(std::move(bytes), window->view_->hooks(std::move(hooks)));
  if (!controller) return std::unexpected(controller.error());
  window->view_->setController(*controller);
  return window;
}

bool TerminalTableWindow::windowShouldClose() {
  if (const auto& controller = view_->controller()) controller->windowWillClose();
  view_->update();
  return true;
}

bool TerminalTableWindow::performKeyEquivalent(const platform::KeyEvent& event) {
  constexpr uint32_t kDeviceIndependent = platform::kModifierShift | platform::kModifierControl |
                                          platform::kModifierOption | platform::kModifierCommand;
  // Exactly Command: Shift, Control or Option held as well leaves the key to others, while flags
  // outside the mask make no difference.
  if ((event.modifierFlags & kDeviceIndependent) != platform::kModifierCommand) return false;
  if (firstResponder() != &view_->grid()) return false;
  TerminalTableGrid& grid = view_->grid();
  if (event.charactersIgnoringModifiers == "c") {
    // The key counts as handled even when the grid has nothing to copy, so it goes no further.
    if (grid.validateUserInterfaceItem(TerminalTableGrid::Action::copy)) grid.copy();
    return true;
  }
  if (event.charactersIgnoringModifiers == "a") {
    if (grid.validateUserInterfaceItem(TerminalTableGrid::Action::selectAll)) grid.selectAll();
    return true;
  }
  return false;
}

}  // namespace orvane
