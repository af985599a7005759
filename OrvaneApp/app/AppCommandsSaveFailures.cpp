// A save of the settings and the session that fails (a read-only or full
// folder) is told to the user in a window once per run of failures, beside
// the store's line on standard error: what is in use stays, and the next
// change tries again.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

void AppCommands::reportSaveFailures() {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->environment().defaults) return;
  delegate->environment().defaults->onWriteFailed(
      [weak = self_](const std::filesystem::path& folder, const std::string& reason) {
        auto self = weak.lock();
        if (!self) return;
        self->unshownSaveFailure_.emplace(folder, reason);
        self->presentSaveFailure();
      });
}

void AppCommands::presentSaveFailure() {
  platform::Window* window = platform::Window::keyWindow();
  if (!unshownSaveFailure_ || window == nullptr || platform::Alert::shownCount() > 0) return;
  const auto [folder, reason] = *std::exchange(unshownSaveFailure_, std::nullopt);
  platform::Alert alert;
  alert.style = platform::Alert::Style::warning;
  alert.messageText = "Orvane could not save its settings";
  alert.informativeText = folder.string() + " cannot be written: " + reason +
                          ". Your settings and windows stay as they are while Orvane runs, and are saved with the "
                          "next change once the folder can be written.";
  alert.buttons = {"OK"};
  alert.beginSheet(*window, [](size_t, const platform::Alert&) {});
}

}  // namespace orvane
