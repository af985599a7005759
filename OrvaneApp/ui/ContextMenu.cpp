/*
 * Turns a tree of items into toolkit entries and finds the item again when one is chosen. `add`
 * names an entry by its path of indices and `find` walks that path back down, so both must see the
 * same, unchanged tree. For that reason `popUp` puts the items in a shared constant list, which
 * the menu's handler holds for as long as it exists.
 */
#include "OrvaneApp/ui/ContextMenu.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

namespace {

void add(const ContextMenu::Items& items, const std::string& prefix, std::vector<platform::MenuEntry>& out) {
  // A level with an item on is a set of choices: each shows its state.
  const bool choices = std::ranges::any_of(items, [](const ContextMenu::Item& item) { return item.checked; });
  // Separators use up an index too: in a list of item, separator, item, the last one's command is
  // "2".
  for (size_t i = 0; i < items.size(); ++i) {
    const ContextMenu::Item& item = items[i];
    platform::MenuEntry entry;
    if (item.isSeparator()) {
      entry.kind = platform::MenuEntry::Kind::separator;
      out.push_back(std::move(entry));
      continue;
    }
    const std::string place = prefix + std::to_string(i);
    entry.title = item.title;
    // A section header and a submenu's title run nothing.
    if (item.action && item.submenu.empty()) entry.command = place;
    entry.enabled = item.enabled && !item.isHeader;
    // On a level with nothing checked the state is left unset, so plain commands are not shown as
    // choices that are off.
    if (choices && item.action) entry.checked = item.checked;
    entry.key = item.keyEquivalent;
    entry.modifierFlags = item.keyModifiers;
    // Children of item 8 get the prefix "8.", so the second becomes "8.1". An empty submenu adds
    // nothing and ends the recursion.
    add(item.submenu, place + ".", entry.submenu);
    out.push_back(std::move(entry));
  }
}

const ContextMenu::Item* find(const ContextMenu::Items& items, std::string_view command) {
  const ContextMenu::Items* level = &items;
  const ContextMenu::Item* found = nullptr;
  // For "8.1" the first round picks item 8 and steps into its submenu, and the second picks item 1
  // there and stops, as no dot is left.
  for (bool more = !command.empty(); more;) {
    const size_t dot = command.find('.');
    const std::string_view part = command.substr(0, dot);
    size_t index = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
    // The whole part must be a number within the level, so "8x", "8." and an index past the end
    // all find nothing.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || index >= level->size())
      return nullptr;
    found = &(*level)[index];
    level = &found->submenu;
    more = dot != std::string_view::npos;
    if (more) command = command.substr(dot + 1);
  }
  return found;
}

}  // namespace

std::vector<platform::MenuEntry> ContextMenu::entries(const Items& items) {
  std::vector<platform::MenuEntry> out;
  add(items, "", out);
  return out;
}

bool ContextMenu::perform(const Items& items, std::string_view command) {
  const Item* item = find(items, command);
  // The same kinds of item that get no command or show as disabled are refused here as well,
  // whatever command is passed in.
  if (item == nullptr || !item->action || !item->enabled || item->isHeader || !item->submenu.empty()) return false;
  // The action may change what built the menu; it runs on its own copy.
  const auto action = item->action;
  action();
  return true;
}

std::shared_ptr<platform::Menu> ContextMenu::popUp(Items items, platform::View& view, platform::Point point,
                                                   std::function<void()> closed) {
  if (!items.empty()) {
    // The handler may run long after this call has returned, so it shares ownership of the items.
    auto shared = std::make_shared<const Items>(std::move(items));
    auto menu = std::make_shared<platform::Menu>(
        entries(*shared), [shared](const std::string& command) { perform(*shared, command); },
        platform::Menu::Actions::own);
    if (menu->popUp(view, point, closed)) return menu;
  }
  // Reached for an empty list and for a menu that failed to show.
  if (closed) closed();
  return nullptr;
}

std::optional<ContextMenu::Shortcut> ContextMenu::shortcut(std::string_view chord) {
  const std::optional<ShortcutChord> parsed = ShortcutChord::fromEncoded(chord);
  if (!parsed || parsed->has(ShortcutChord::function)) return std::nullopt;
  // A chord's modifiers are the view tree's flags already.
  return Shortcut{parsed->menuKey(), parsed->modifiers};
}

void ContextMenu::showChord(Item& item, std::string_view chord) {
  const std::optional<Shortcut> shown = shortcut(chord);
  // Both fields are overwritten, so text that gives no shortcut also clears one set earlier.
  item.keyEquivalent = shown ? shown->key : std::string();
  item.keyModifiers = shown ? shown->modifierFlags : 0;
}

}  // namespace orvane
