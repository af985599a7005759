/*
 * Translates between the shortcut table, which speaks of actions and chords, and the main menu,
 * which speaks of names, selectors and key equivalents. Lookups turn a name into an action first
 * and fall back to plain text or an empty result when there is none. Chords cross over by their
 * menu key and a remapped set of modifier bits, and the same pairs serve both directions, so a
 * chord read off a menu item can be found in the table again.
 */
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"

#include <array>
#include <utility>

#include "platform/appkit/Event.h"

namespace orvane {

namespace {

// Both conversions below read this one list, which keeps them inverse to each other. A bit without
// a pair here is dropped silently in either direction.
constexpr std::array<std::pair<uint32_t, uint32_t>, 5> kModifierPairs = {{
    {ShortcutChord::shift, kMenuShift},
    {ShortcutChord::control, kMenuControl},
    {ShortcutChord::option, kMenuOption},
    {ShortcutChord::command, kMenuCommand},
    {ShortcutChord::function, kMenuFunction},
}};

}  // namespace

uint32_t shortcutMenuModifiers(uint32_t chordModifiers) {
  uint32_t out = 0;
  for (const auto& [chord, menu] : kModifierPairs)
    if ((chordModifiers & chord) != 0) out |= menu;
  return out;
}

uint32_t shortcutEventModifiers(uint32_t menuModifiers) {
  uint32_t flags = 0;
  if ((menuModifiers & kMenuShift) != 0) flags |= platform::kModifierShift;
  if ((menuModifiers & kMenuControl) != 0) flags |= platform::kModifierControl;
  if ((menuModifiers & kMenuOption) != 0) flags |= platform::kModifierOption;
  if ((menuModifiers & kMenuCommand) != 0) flags |= platform::kModifierCommand;
  return flags;
}

uint32_t shortcutChordModifiers(uint32_t menuModifiers) {
  uint32_t out = 0;
  for (const auto& [chord, menu] : kModifierPairs)
    if ((menuModifiers & menu) != 0) out |= chord;
  return out;
}

MenuChord shortcutMenuChord(const ShortcutChord& chord) {
  return {chord.menuKey(), shortcutMenuModifiers(chord.modifiers)};
}

std::optional<std::string> ShortcutMenuShortcuts::actionForSelector(std::string_view selector) const {
  const auto action = shortcutActionForSelector(selector);
  if (!action) return std::nullopt;
  return std::string(shortcutActionName(*action));
}

std::string ShortcutMenuShortcuts::title(std::string_view action) const {
  // An unknown name is returned as its own title, so a menu built from it still has something to
  // show.
  const auto found = shortcutActionNamed(action);
  return found ? std::string(shortcutActionTitle(*found)) : std::string(action);
}

std::string ShortcutMenuShortcuts::selector(std::string_view action) const {
  const auto found = shortcutActionNamed(action);
  return found ? std::string(shortcutActionSelector(*found)) : std::string(action) + ":";
}

std::vector<MenuChord> ShortcutMenuShortcuts::bindings(std::string_view action) const {
  std::vector<MenuChord> chords;
  const auto found = shortcutActionNamed(action);
  if (!found) return chords;
  // The table's order is kept. It matters, because an item shows the first chord that does without
  // Function.
  for (const auto& chord : table_.bindings(*found)) chords.push_back(shortcutMenuChord(chord));
  return chords;
}

std::optional<int> ShortcutMenuShortcuts::launcherIndex(std::string_view action) const {
  const auto found = shortcutActionNamed(action);
  return found ? shortcutActionLauncherIndex(*found) : std::nullopt;
}

std::optional<std::string> ShortcutMenuShortcuts::actionForChord(const MenuChord& chord) const {
  // Rebuilds the table's form of the chord, the way back from shortcutMenuChord, so that the two
  // can be compared.
  const auto action =
      table_.action(ShortcutChord::fromMenuKey(chord.menuKey, shortcutChordModifiers(chord.modifiers)));
  if (!action) return std::nullopt;
  return std::string(shortcutActionName(*action));
}

MenuItem& menuItemShowingShortcut(MenuItem& item, ShortcutAction action, const ShortcutSettings* table) {
  if (table == nullptr) return item;
  for (const auto& chord : table->bindings(action)) {
    // With fn+f listed before ctrl+cmd+f, the first is passed over and the item shows "f" with
    // Control and Command. When the loop finds nothing, the item is returned untouched.
    if (chord.has(ShortcutChord::function)) continue;
    item.key = chord.menuKey();
    item.modifiers = shortcutMenuModifiers(chord.modifiers);
    return item;
  }
  return item;
}

MenuItem& menuItemShowingShortcut(MenuItem& item, std::string_view key, uint32_t menuModifiers) {
  item.key = std::string(key);
  item.modifiers = menuModifiers;
  return item;
}

namespace {

// Searches depth-first, an item before its submenu, and gives the first match. The pointer leads
// into `menu` and holds only while those vectors are unchanged.
const MenuItem* itemWithSelector(const std::vector<MenuItem>& menu, std::string_view selector) {
  for (const MenuItem& item : menu) {
    if (item.selector == selector) return &item;
    if (const MenuItem* found = itemWithSelector(item.submenu, selector)) return found;
  }
  return nullptr;
}

}  // namespace

std::string shortcutMenuChordText(const std::vector<MenuItem>& menu, std::string_view selector) {
  const MenuItem* item = itemWithSelector(menu, selector);
  if (item == nullptr) return std::string(selector);
  // A command without a key is named by its title in curly quotes, since there is no chord to
  // print.
  if (item->key.empty()) return "\u201c" + item->title + "\u201d";
  return ShortcutChord::fromMenuKey(item->key, shortcutChordModifiers(item->modifiers)).label();
}

}  // namespace orvane
