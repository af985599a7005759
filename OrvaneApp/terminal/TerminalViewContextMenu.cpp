// The terminal's context menu as the desktop shows it: the view's menu data
// turned into the toolkit's menu and popped up at the click, each item
// sent back to the view as its action.
#include <memory>

#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Menu.h"

namespace orvane {

namespace {

std::vector<platform::MenuEntry> entries(const std::vector<TerminalMenuItem>& items, const TerminalView& view) {
  std::vector<platform::MenuEntry> out;
  for (const TerminalMenuItem& item : items) {
    platform::MenuEntry entry;
    if (item.separator) {
      entry.kind = platform::MenuEntry::Kind::separator;
    } else {
      entry.title = item.title;
      entry.command = item.action;
      entry.key = item.keyEquivalent;
      entry.modifierFlags = item.keyModifiers;
      entry.enabled = item.action.empty() || view.validateAction(item.action);
      entry.submenu = entries(item.submenu, view);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

bool TerminalView::showContextMenu(const platform::MouseEvent& event) {
  std::weak_ptr<TerminalView> weak = std::static_pointer_cast<TerminalView>(shared_from_this());
  // The pointer leaves the terminal for the menu: Look Up keeps the word
  // the menu was opened on.
  std::optional<TerminalWord> word = wordUnderPointer();
  // Actions of its own: the main menu's Copy and Paste stay the main menu's.
  auto menu = std::make_shared<platform::Menu>(
      entries(contextMenu(), *this),
      [weak, word = std::move(word)](const std::string& command) {
        auto view = weak.lock();
        if (!view) return;
        if (command == "lookUpWord:") {
          view->lookUp(word);
        } else {
          view->performAction(command);
        }
      },
      platform::Menu::Actions::own);
  if (!menu->popUp(*this, convertPointFrom(event.locationInWindow, nullptr))) return false;
  shownMenu_ = std::move(menu);
  return true;
}

}  // namespace orvane
