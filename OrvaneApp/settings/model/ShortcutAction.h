// The 77 commands that can carry keyboard shortcuts, in the fixed order
// that decides which one wins a shared chord, with their five groups. For
// each: the stable raw value (user defaults and settings files), title,
// group, menu selector, go-to symbol, default chords and palette words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/SettingsCatalog.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

enum class ShortcutGroup : uint8_t { launchers, terminal, column, workspace, window };

inline constexpr std::array<ShortcutGroup, 5> kShortcutGroups = {
    ShortcutGroup::launchers, ShortcutGroup::terminal, ShortcutGroup::column, ShortcutGroup::workspace,
    ShortcutGroup::window};

// The raw value is the title.
std::string_view shortcutGroupTitle(ShortcutGroup group);
std::optional<ShortcutGroup> shortcutGroupFromRaw(std::string_view title);

// In table order; the table in the source file gives each row.
enum class ShortcutAction : uint8_t {
  exportImage,
  viewAsTable,
  saveAllOutput,
  saveVisibleOutput,
  saveOutputSelection,
  openAllOutput,
  openVisibleOutput,
  openOutputSelection,
  secureInput,
  splitDown,
  closeTerminal,
  previousTerminal,
  nextTerminal,
  focusUp,
  focusDown,
  focusLeft,
  focusRight,
  resizeUp,
  resizeDown,
  previousPrompt,
  nextPrompt,
  scrollBottom,
  equalize,
  newColumnLeft,
  newColumnRight,
  moveColumnLeft,
  moveColumnRight,
  togglePinColumn,
  resizeColumnLeft,
  resizeColumnRight,
  fitColumn,
  fitWindow,
  fitColumnText,
  fitColumnDefault,
  fitAllColumns,
  renameTerminal,
  resetTerminalTitle,
  setAlias,
  newPreview,
  newPreviewBelow,
  reloadPreview,
  newWorkspace,
  closeWorkspace,
  renameWorkspace,
  collapseAllWorkspaces,
  expandAllWorkspaces,
  previousWorkspace,
  nextWorkspace,
  overview,
  newWindow,
  closeWindow,
  sidebar,
  undoClose,
  nameWindow,
  navigation,
  activity,
  nextAttention,
  fullScreen,
  goTo,
  commandPalette,
  agentSetup,
  find,
  findNext,
  findPrevious,
  selectionFind,
  findAll,
  quickLook,
  launcher1,
  launcher2,
  launcher3,
  launcher4,
  launcher5,
  launcher6,
  launcher7,
  launcher8,
  launcher9,
  launcher10,
};

inline constexpr size_t kShortcutActionCount = size_t(ShortcutAction::launcher10) + 1;
static_assert(kShortcutActionCount == 77);

// Every action in table order (`allCases`).
std::span<const ShortcutAction, kShortcutActionCount> shortcutActions();

struct ShortcutActionInfo {
  ShortcutAction action;
  std::string_view name;  // the case's own name, as the main menu names commands
  std::string_view rawValue;
  std::string_view title;
  ShortcutGroup group;
  std::string_view selectorName;
  std::string_view symbol;
  std::array<std::string_view, 2> defaults;  // settings text; empty past the last
};

const ShortcutActionInfo& shortcutActionInfo(ShortcutAction action);
inline std::string_view shortcutActionRawValue(ShortcutAction a) { return shortcutActionInfo(a).rawValue; }
inline std::string_view shortcutActionTitle(ShortcutAction a) { return shortcutActionInfo(a).title; }
inline ShortcutGroup shortcutActionGroup(ShortcutAction a) { return shortcutActionInfo(a).group; }
inline std::string_view shortcutActionSelector(ShortcutAction a) {
  return shortcutActionInfo(a).selectorName;
}
inline std::string_view shortcutActionSymbol(ShortcutAction a) { return shortcutActionInfo(a).symbol; }
inline std::string_view shortcutActionName(ShortcutAction a) { return shortcutActionInfo(a).name; }
std::optional<ShortcutAction> shortcutActionNamed(std::string_view name);
// Exact match of a raw value.
std::optional<ShortcutAction> shortcutActionFromRaw(std::string_view rawValue);
// The first default is the one menus and labels show.
std::vector<ShortcutChord> shortcutActionDefaults(ShortcutAction action);
// The engine's binding action ("new_tab", "undo") that does what the
// command does; empty for a command the engine has none for.
std::string_view shortcutActionEngineAction(ShortcutAction action);
std::span<const std::string_view> shortcutActionPaletteAliases(ShortcutAction action);
// "shortcut." and the raw value: the key in settings files and the catalogue.
std::string shortcutActionSettingsKey(ShortcutAction action);
// 0 to 9 for the launcher actions.
std::optional<int> shortcutActionLauncherIndex(ShortcutAction action);
// The action a menu item's selector performs; the windows' standard
// "toggleFullScreen:" is the full-screen command too.
std::optional<ShortcutAction> shortcutActionForSelector(std::optional<std::string_view> selector);

inline constexpr std::array<ShortcutAction, 6> kOutputExportActions = {
    ShortcutAction::saveAllOutput, ShortcutAction::saveVisibleOutput, ShortcutAction::saveOutputSelection,
    ShortcutAction::openAllOutput, ShortcutAction::openVisibleOutput, ShortcutAction::openOutputSelection};

inline constexpr std::array<ShortcutAction, 10> kLauncherActions = {
    ShortcutAction::launcher1, ShortcutAction::launcher2, ShortcutAction::launcher3,
    ShortcutAction::launcher4, ShortcutAction::launcher5, ShortcutAction::launcher6,
    ShortcutAction::launcher7, ShortcutAction::launcher8, ShortcutAction::launcher9,
    ShortcutAction::launcher10};

// What the engine configuration unbinds: the engine form of every default
// chord of every action (chords without one skipped), the engine's
// full-screen keys among them, which are the full-screen command's.
std::vector<std::string> shortcutUnboundPlinketTriggers();

// Every action as the settings catalogue lists it, in table order.
std::vector<SettingsCatalogSources::ShortcutAction> shortcutCatalogActions();

}  // namespace orvane
