// What the delegate hears of the desktop once launch has set it up: the
// keyboard layout, the screens, the display options and the end of each
// question, after which an update or a failed save waiting for it shows.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/KeyboardLayout.h"
#include "platform/appkit/Screen.h"

namespace orvane {

void AppCommands::installObservers() {
  if (!observers_.empty()) return;
  std::weak_ptr<AppDelegate> weak = delegate_;
  observers_.push_back(platform::KeyboardLayout::observe([weak] {
    if (auto delegate = weak.lock()) delegate->keyboardChanged();
  }));
  observers_.push_back(platform::Screen::observe([weak] {
    if (auto delegate = weak.lock()) delegate->screensChanged();
  }));
  observers_.push_back(platform::DesktopAppearance::observe([weak] {
    if (auto delegate = weak.lock()) delegate->displayOptionsChanged();
  }));
  // An update found while a question was open waits for it to go.
  observers_.push_back(platform::Alert::observeEnded([weak] {
    if (auto delegate = weak.lock()) delegate->presentDeferredUpdate();
  }));
  observers_.push_back(platform::Alert::observeEnded([self = self_] {
    if (auto commands = self.lock()) commands->presentSaveFailure();
  }));
}

}  // namespace orvane
