// The shortcut table as the main menu reads it: commands by their case
// names, chords as key equivalents with the menu's modifier bits, and the
// menu-item operations that show one action's shortcut on an item.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/app/MainMenu.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {

// Chord modifiers to the menu's bits and back.
uint32_t shortcutMenuModifiers(uint32_t chordModifiers);
uint32_t shortcutChordModifiers(uint32_t menuModifiers);
// The menu's bits as an event's modifier flags (without Function, which
// the desktop does not report).
uint32_t shortcutEventModifiers(uint32_t menuModifiers);
MenuChord shortcutMenuChord(const ShortcutChord& chord);
// How a text names a command of the menu: the label of its item's chord
// ("Ctrl+Shift+D"), else the item's title in quotes; the selector itself
// when no item has it.
std::string shortcutMenuChordText(const std::vector<MenuItem>& menu, std::string_view selector);

class ShortcutMenuShortcuts final : public MenuShortcuts {
 public:
  explicit ShortcutMenuShortcuts(ShortcutSettings table) : table_(std::move(table)) {}

  const ShortcutSettings& table() const { return table_; }
  void setTable(ShortcutSettings table) { table_ = std::move(table); }

  std::optional<std::string> actionForSelector(std::string_view selector) const override;
  std::string title(std::string_view action) const override;
  std::string selector(std::string_view action) const override;
  std::vector<MenuChord> bindings(std::string_view action) const override;
  std::optional<int> launcherIndex(std::string_view action) const override;
  std::optional<std::string> actionForChord(const MenuChord& chord) const override;

 private:
  ShortcutSettings table_;
};

// Shows the action's first chord without Function as the item's key
// equivalent; without a table, or without such a chord, the item keeps
// what it had.
MenuItem& menuItemShowingShortcut(MenuItem& item, ShortcutAction action, const ShortcutSettings* table);
// A fixed key equivalent; Command alone when no modifiers are given.
MenuItem& menuItemShowingShortcut(MenuItem& item, std::string_view key,
                                  uint32_t menuModifiers = kMenuCommand);

}  // namespace orvane
