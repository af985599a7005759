// The output tools on the desktop: Export Selection as Image… for the key
// window's terminal, its failures shown as an alert on that window, and
// their end at termination.
#include "OrvaneApp/AppCommands.h"
#include "OrvaneApp/AppDelegate.h"
#include "OrvaneApp/TerminalImageWindow.h"
#include "OrvaneApp/TerminalOutput.h"
#include "platform/appkit/Alert.h"

namespace orvane {

namespace {

constexpr std::string_view kExportImage = "exportSelectionAsImage:";

// Handed to both the exporter and the image window's hooks, so their failures take one route. With
// no window, or a hidden one, there is nothing to hang a sheet on, and the message runs as a modal
// alert instead.
void reportOnWindow(const std::string& message, platform::Window* window) {
  platform::Alert alert;
  alert.messageText = message;
  alert.buttons = {"OK"};
  if (window != nullptr && window->isVisible()) {
    alert.beginSheet(*window, [](size_t, const platform::Alert&) {});
  } else {
    alert.runModal();
  }
}

}  // namespace

TerminalOutputExportCoordinator& AppCommands::outputExporter() {
  if (!outputExporter_) outputExporter_ = TerminalOutputExportCoordinator::make({.reportError = reportOnWindow});
  return *outputExporter_;
}

// The coordinator is made on first use and kept. The settings pointer is read only then: it is
// borrowed from the delegate's environment, and stays null in the coordinator if the delegate was
// already gone.
TerminalImageCoordinator& AppCommands::imageCoordinator() {
  if (!imageCoordinator_) {
    auto delegate = delegate_.lock();
    platform::UserDefaults* defaults = delegate ? delegate->environment().defaults.get() : nullptr;
    imageCoordinator_ = std::make_shared<TerminalImageCoordinator>(defaults);
  }
  return *imageCoordinator_;
}

bool AppCommands::validateOutputCommand(std::string_view selector, const TerminalView* terminal) {
  if (selector != kExportImage || terminal == nullptr) return false;
  return imageCoordinator().canShow() && terminalCanCaptureOutput(*terminal, TerminalOutputScope::selection);
}

void AppCommands::performOutputCommand(std::string_view selector, TerminalView* terminal) {
  if (selector != kExportImage || terminal == nullptr || terminal->surface() == nullptr) return;
  platform::Window* window = terminal->window();
  // Asked before the snapshot, so no capture is made for a preview that cannot be opened.
  // Validation asks the same question, but its answer may have changed since.
  if (!imageCoordinator().canShow()) {
    outputExporter().report("Close an image preview before opening another.", window);
    return;
  }
  auto snapshot = TerminalImageSnapshot::make(*terminal);
  if (!snapshot) {
    outputExporter().report(snapshot.error().message, window);
    return;
  }
  TerminalImageController::Hooks hooks;
  hooks.exporter.reportError = reportOnWindow;
  // The snapshot is moved into the window, so it must not be used after this call.
  auto opened = TerminalImageWindow::open(imageCoordinator(), std::move(*snapshot), std::move(hooks));
  if (!opened) outputExporter().report(opened.error().message, window);
}

// Tests the members rather than calling the accessors, which would create a coordinator during
// termination just to clean it up.
void AppCommands::finishOutputExports() {
  if (outputExporter_) outputExporter_->cleanup(true);
  if (imageCoordinator_) imageCoordinator_->cleanup();
}

}  // namespace orvane
