/*
 * Remembers the preferences of the window last changed or made key, ignoring both while a restore
 * runs, and writes them out only when save follows a change.
 */
#include "OrvaneApp/window/LastWindowPreferences.h"

#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

void LastWindowPreferences::take(const WindowPreferences& preferences) {
  preferences_ = preferences;
  unsaved_ = true;
  if (changed) changed();
}

void LastWindowPreferences::windowChanged(const WindowPreferences& preferences) {
  if (restoring && restoring()) return;
  take(preferences);
}

void LastWindowPreferences::windowBecameKey(const TerminalWindow& window) {
  // A window with the same preferences leaves nothing to save.
  if (window.windowPreferences() != preferences_ && !(restoring && restoring())) take(window.windowPreferences());
}

void LastWindowPreferences::save() {
  if (!unsaved_) return;
  unsaved_ = false;
  preferences_.saveAsLastUsed(defaults_.get());
}

}  // namespace orvane
