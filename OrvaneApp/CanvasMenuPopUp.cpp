/*
 * Turns a tree of canvas items into desktop menu entries and finds the item again from the command
 * a chosen entry sends back. Both directions count positions in the same item lists, so the list
 * used for lookup must match the one the entries were built from.
 */
#include "OrvaneApp/CanvasMenuPopUp.h"

#include <algorithm>
#include <string>

#include "platform/appkit/Menu.h"

namespace orvane {

namespace {

using CanvasMenuItem = CanvasDividerView::MenuItem;

std::vector<platform::MenuEntry> entries(const std::vector<CanvasMenuItem>& items, const std::string& prefix) {
  std::vector<platform::MenuEntry> out;
  // Decided afresh for each level, since the recursive call below sees only the submenu's items.
  const bool choices = std::ranges::any_of(items, [](const CanvasMenuItem& item) { return item.checked; });
  for (size_t i = 0; i < items.size(); ++i) {
    const CanvasMenuItem& item = items[i];
    platform::MenuEntry entry;
    if (item.isSeparator()) {
      entry.kind = platform::MenuEntry::Kind::separator;
      out.push_back(std::move(entry));
      continue;
    }
    // Separators use up an index too: in a submenu of Fit, separator, Pin, the last one is "2",
    // which lets the lookup index the list directly.
    const std::string place = prefix + std::to_string(i);
    entry.title = item.title;
    if (item.action && !item.isHeader) entry.command = place;
    entry.enabled = item.enabled && !item.isHeader;
    if (choices && item.action) entry.checked = item.checked;
    entry.submenu = entries(item.submenu, place + ".");
    out.push_back(std::move(entry));
  }
  return out;
}

// Walks the path one index at a time: "3.1" takes items[3], then element 1 of its submenu. An
// empty piece, a non-digit or an index past the level's end gives null. The loop also admits at ==
// place.size(), so "" and "3." end in an empty piece and are turned down there.
const CanvasMenuItem* itemAt(const std::vector<CanvasMenuItem>& items, const std::string& place) {
  const std::vector<CanvasMenuItem>* level = &items;
  const CanvasMenuItem* found = nullptr;
  size_t at = 0;
  while (at <= place.size()) {
    const size_t dot = place.find('.', at);
    const std::string piece = place.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
    size_t index = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return nullptr;
      index = index * 10 + size_t(c - '0');
    }
    if (piece.empty() || index >= level->size()) return nullptr;
    found = &(*level)[index];
    if (dot == std::string::npos) return found;
    level = &found->submenu;
    at = dot + 1;
  }
  return nullptr;
}

}  // namespace

std::vector<platform::MenuEntry> canvasMenuEntries(const std::vector<CanvasMenuItem>& items) {
  return entries(items, "");
}

bool runCanvasMenuCommand(const std::vector<CanvasMenuItem>& items, const std::string& command) {
  const CanvasMenuItem* item = itemAt(items, command);
  if (!item || !item->action) return false;
  item->action();
  return true;
}

std::shared_ptr<platform::Menu> popUpCanvasMenu(const std::vector<CanvasMenuItem>& items, platform::View& view,
                                                platform::Point point) {
  // The handler shares ownership of this copy, so a command still finds its item after the
  // caller's vector is gone or changed.
  auto kept = std::make_shared<const std::vector<CanvasMenuItem>>(items);
  auto menu = std::make_shared<platform::Menu>(
      canvasMenuEntries(*kept), [kept](const std::string& command) { runCanvasMenuCommand(*kept, command); },
      platform::Menu::Actions::own);
  if (!menu->popUp(view, point)) return nullptr;
  return menu;
}

}  // namespace orvane
