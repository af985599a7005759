/*
 * Puts the table viewer in a window and ties the window's life to the viewer's. open fills in
 * default hooks, wraps the show and close hooks so they act on the window first, lets the view add
 * its own, and passes the result to the coordinator. When the coordinator accepts, the window
 * holds a reference to itself and the view receives the controller. windowWillClose gives that
 * reference up, and keyboard chords go to the grid while it has the focus.
 */
#include "OrvaneApp/output/TerminalTableWindow.h"

#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/FilePanel.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

// The desktop's side of a viewer that its opener leaves to the defaults:
// the save panel and the alert for a failed export over the window, and the
// clipboard for copied cells.
void addDesktopHooks(TerminalTableController::Hooks& hooks, const std::weak_ptr<TerminalTableWindow>& weak) {
  // A hook that the opener has already set is kept; the defaults fill the gaps.
  if (!hooks.chooseDestination) {
    hooks.chooseDestination = [weak](std::function<void(TerminalTableController::Destination)> completion) {
      auto self = weak.lock();
      platform::SavePanelOptions options;
      options.title = "Export CSV";
      options.nameFieldStringValue = "Selected Output.csv";
      options.allowedExtensions = {"csv"};
      return platform::runSavePanel(self.get(), std::move(options),
                                    [completion = std::move(completion)](
                                        const TerminalTableController::Destination& chosen) { completion(chosen); });
    };
  }
  if (!hooks.reportError) {
    hooks.reportError = [weak](const std::string& message) {
      platform::Alert alert;
      alert.messageText = "Could not export table";
      alert.informativeText = message;
      alert.buttons = {"OK"};
      alert.runModal(weak.lock().get());
    };
  }
  if (!hooks.copyText) {
    hooks.copyText = [](std::string text) {
      platform::PasteboardItem item;
      item.setString(platform::kPasteboardTypeString, std::move(text));
      platform::Pasteboard& pasteboard = platform::Pasteboard::general();
      pasteboard.replaceContents({std::move(item)});
    };
  }
}

}  // namespace

TerminalTableWindow::TerminalTableWindow()
    : Window({{0, 0}, TerminalTableWindowView::kContentSize}),
      view_(std::make_shared<TerminalTableWindowView>()) {
  setTitle(std::string(kTitle));
  setContentMinSize(TerminalTableWindowView::kMinimumSize);
  setClosesOnEscape(true);
  // The view's constructor has already run update, so this value reaches the grid and header with
  // the next one, which open triggers through setController.
  view_->dark = SettingsConfig::appearanceIsDark();
  setContentView(view_);
}

TableResult<std::shared_ptr<TerminalTableWindow>> TerminalTableWindow::open(
    TerminalTableCoordinator& coordinator, std::string bytes, TerminalTableController::Hooks hooks) {
  auto window = std::make_shared<TerminalTableWindow>();
  // The hooks get a weak reference, since a strong one kept by the controller would close a cycle
  // from window to view to controller and back.
  std::weak_ptr<TerminalTableWindow> weak = window;
  addDesktopHooks(hooks, weak);
  // The opener's hook is moved into the closure before hooks.show is replaced, so it still runs,
  // after the window has come forward.
  hooks.show = [weak, next = std::move(hooks.show)] {
    if (auto self = weak.lock()) self->makeKeyAndOrderFront();
    if (next) next();
  };
  hooks.closeWindow = [weak, next = std::move(hooks.closeWindow)] {
    if (auto self = weak.lock()) self->close();
    if (next) next();
  };
  auto controller = coordinator.show(std::move(bytes), window->view_->hooks(std::move(hooks)));
  // On refusal self_ has not been set, so the window goes away with the local pointer.
  if (!controller) return std::unexpected(controller.error());
  window->self_ = window;
  window->view_->setController(*controller);
  return window;
}

bool TerminalTableWindow::windowShouldClose() {
  // The controller can be told twice during one close, here and in windowWillClose, so its handler
  // has to accept a repeat.
  if (const auto& controller = view_->controller()) controller->windowWillClose();
  view_->update();
  return true;
}

// Dropping self_ directly could destroy the window while this method is still running on it.
// Moving it into a block on the main queue delays the release and leaves self_ empty.
void TerminalTableWindow::windowWillClose() {
  if (const auto& controller = view_->controller()) controller->windowWillClose();
  // Released after the close has finished with the window.
  platform::DispatchQueue::main().async([keep = std::move(self_)] {});
}

bool TerminalTableWindow::performKeyEquivalent(const platform::KeyEvent& event) {
  // The desktop's Copy and Select All chords in a terminal application.
  constexpr uint32_t kDeviceIndependent = platform::kModifierShift | platform::kModifierControl |
                                          platform::kModifierOption | platform::kModifierCommand;
  constexpr uint32_t kCtrlShift = platform::kModifierControl | platform::kModifierShift;
  // After masking, the modifiers must be exactly Control and Shift: adding Option or Command fails
  // the test, while flags outside the mask are ignored.
  if ((event.modifierFlags & kDeviceIndependent) != kCtrlShift) return false;
  if (firstResponder() != &view_->grid()) return false;
  TerminalTableGrid& grid = view_->grid();
  const std::string& key = event.charactersIgnoringModifiers;
  if (key == "c" || key == "C") {
    // The chord counts as handled even when the grid has nothing to copy, so it is not offered
    // further.
    if (grid.validateUserInterfaceItem(TerminalTableGrid::Action::copy)) grid.copy();
    return true;
  }
  if (key == "a" || key == "A") {
    if (grid.validateUserInterfaceItem(TerminalTableGrid::Action::selectAll)) grid.selectAll();
    return true;
  }
  return false;
}

}  // namespace orvane
