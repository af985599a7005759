// What the delegate hears of the desktop once launch has set it up: the
// keyboard layout, the screens and the display options.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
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
}

}  // namespace orvane
