// The searches the delegate opens: across all panes, on the focused pane's
// query, and the go-to switcher. The Find menu's commands for the focused
// pane are the window's (FindCommands).
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/FindCommands.h"

namespace orvane {

void AppDelegate::findInAllTerminals() {
  commands_->presentTextSearch(focusedFindText(registry_->activeTerminalWindow().get()));
}

void AppDelegate::showGoTo(bool commands) { commands_->showGoTo(commands); }

}  // namespace orvane
