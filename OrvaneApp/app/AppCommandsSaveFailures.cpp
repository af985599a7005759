// A save of the settings and the session that fails (a read-only or full
// folder, a file that could not be read nor kept aside) is told to the user
// in a window once per run of failures, beside the store's line on
// standard error: what is in use stays, and the next change tries again.
#include "OrvaneApp/app/AppCommands.h"

#include <utility>

#include "OrvaneApp/app/AppDelegate.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

void AppCommands::reportSaveFailures() {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->environment().defaults) return;
  delegate->environment().defaults->onWriteFailed([weak = self_](const platform::UserDefaults::WriteFailure& failure) {
    auto self = weak.lock();
    if (!self) return;
    self->unshownSaveFailure_ =
        failure.reason.empty()
            ? failure.file.string() +
                  " could not be read in full, nor kept aside, so it is left as it is. Nothing Orvane changes is "
                  "saved there while it runs."
            : failure.file.parent_path().string() + " cannot be written: " + failure.reason +
                  ". Your settings and windows stay as they are while Orvane runs, and are saved with the next "
                  "change once the folder can be written.";
    self->presentSaveFailure();
  });
}

void AppCommands::presentSaveFailure() {
  platform::Window* window = platform::Window::keyWindow();
  if (!unshownSaveFailure_ || window == nullptr || platform::Alert::shownCount() > 0) return;
  platform::Alert alert;
  alert.style = platform::Alert::Style::warning;
  alert.messageText = "Orvane could not save its settings";
  alert.informativeText = *std::exchange(unshownSaveFailure_, std::nullopt);
  alert.buttons = {"OK"};
  alert.beginSheet(*window, [](size_t, const platform::Alert&) {});
}

}  // namespace orvane
