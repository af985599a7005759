// The main menu as data: its items in order (title, action selector, key
// equivalent, modifiers, submenu), built once at launch, the key
// equivalents kept in step with the user's shortcut table, the rules that
// enable and title items, and the dispatch of a key chord from the shortcut
// table to its command. The toolkit turns the tree into its own menus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Modifier bits of a key equivalent or chord.
enum MenuModifier : uint32_t {
  kMenuShift = 1u << 0,
  kMenuControl = 1u << 1,
  kMenuOption = 1u << 2,
  kMenuCommand = 1u << 3,
  kMenuFunction = 1u << 4,
};

// A key chord as the menu shows it: the key as a key equivalent and the
// modifiers as the item's mask.
struct MenuChord {
  std::string menuKey;
  uint32_t modifiers = 0;
  bool operator==(const MenuChord&) const = default;
};

struct MenuItem {
  enum class Kind { item, separator, services, speech };
  Kind kind = Kind::item;
  std::string title;
  std::string selector;  // empty: no action
  std::string key;       // empty: no key equivalent
  uint32_t modifiers = 0;
  bool enabled = true;
  bool checked = false;
  std::vector<MenuItem> submenu;
  bool hasSubmenu() const { return !submenu.empty() || kind == Kind::services; }
};

// The shortcut model's assignable commands, as the menu uses them: each
// has a stable name, a title and a selector, and chords from the user's
// table or the built-in ones.
class MenuShortcuts {
 public:
  virtual ~MenuShortcuts() = default;
  // The command an action selector belongs to ("toggleFullScreen:" gives
  // the full-screen command); none for any other selector.
  virtual std::optional<std::string> actionForSelector(std::string_view selector) const = 0;
  virtual std::string title(std::string_view action) const = 0;
  virtual std::string selector(std::string_view action) const = 0;
  // The user's chords, else the built-in ones, in order.
  virtual std::vector<MenuChord> bindings(std::string_view action) const = 0;
  // 0 to 9 for the launcher commands.
  virtual std::optional<int> launcherIndex(std::string_view action) const = 0;
  virtual std::optional<std::string> actionForChord(const MenuChord& chord) const = 0;
};

// The whole main menu, in order: "Orvane", "File", "Edit", "View",
// "Terminal", "Workspace", "Window", "Help".
std::vector<MenuItem> mainMenuBuild(const MenuShortcuts& shortcuts);

// Sets the key equivalent of every assignable item from the shortcut
// table: the first chord without the Function modifier (the system
// full-screen item takes its first chord whatever it is), none when there
// is no such chord. Launcher items take their slot's title first.
void mainMenuApplyShortcuts(std::vector<MenuItem>& menu, const MenuShortcuts& shortcuts,
                            const std::function<std::string(int)>& launcherTitle);

// The submenus' own word taken out of their items' titles.
std::string mainMenuFocusTitle(std::string title);
std::string mainMenuColumnTitle(std::string title);

// The launcher slot (0 to 9) a selector runs ("launchSlot1:" runs 0), if
// any.
std::optional<int> mainMenuLauncherSlot(std::string_view selector);

// The first item with this selector, depth-first.
MenuItem* mainMenuFind(std::vector<MenuItem>& menu, std::string_view selector);

}  // namespace orvane
