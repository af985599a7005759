/*
 * Checks three translations: menu items into platform entries, a command string back into the
 * action it names, and chord text into a key with modifier flags. The first test passes one item
 * list to both entries() and perform(), because the command strings the one gives out must lead
 * the other to the same items.
 */
#include "OrvaneApp/ui/ContextMenu.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ContextMenu, ItemsBecomeEntriesNamedByTheirPlaceAndRunTheirOwnAction) {
  std::vector<std::string> ran;
  // The name is copied into the action because the parameter is gone before the action runs; `ran`
  // is shared, so one list records the order.
  const auto run = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  ContextMenu::Item checked{"Full", run("full"), true, "s"};
  checked.keyModifiers = platform::kModifierControl;
  ContextMenu::Item disabled{"Off", run("off")};
  disabled.enabled = false;
  ContextMenu::Item header{"Section", run("header")};
  header.isHeader = true;
  ContextMenu::Item submenu{"Move to Window", nullptr};
  submenu.submenu = {{"Window 1", run("w1")}, {"Window 3", run("w3")}};
  // The empty braces make the separator, which takes a number like the rest: the disabled item is
  // 2, the header 3, the submenu 4.
  const ContextMenu::Items items{checked, {}, disabled, header, submenu};

  const auto entries = ContextMenu::entries(items);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].command, "0");
  EXPECT_EQ(entries[0].checked, true);
  EXPECT_EQ(entries[0].key, "s");
  EXPECT_EQ(entries[0].modifierFlags, platform::kModifierControl);
  EXPECT_EQ(entries[1].kind, platform::MenuEntry::Kind::separator);
  EXPECT_FALSE(entries[2].enabled);
  EXPECT_EQ(entries[2].checked, false) << "a choice that is off shows so";
  EXPECT_FALSE(entries[3].enabled);
  EXPECT_TRUE(entries[4].command.empty());  // a submenu's title runs nothing
  ASSERT_EQ(entries[4].submenu.size(), 2u);
  EXPECT_EQ(entries[4].submenu[1].command, "4.1");
  EXPECT_EQ(entries[4].submenu[1].checked, std::nullopt) << "a level of commands shows no checks";

  struct Case {
    std::string_view command;
    bool performed;
  };
  // Places count from 0, with a dot before a place in a submenu, so "4.1" is the fifth item's
  // second entry, Window 3. "4.2" and "9" lie past the end of their level.
  for (const Case c : {Case{"0", true}, Case{"4.1", true}, Case{"1", false}, Case{"2", false}, Case{"3", false},
                       Case{"4", false}, Case{"4.2", false}, Case{"9", false}, Case{"x", false}, Case{"0.", false},
                       Case{"", false}}) {
    EXPECT_EQ(ContextMenu::perform(items, c.command), c.performed) << c.command;
  }
  // The disabled item and the header carry actions too, so this shows that a refused command runs
  // nothing.
  EXPECT_EQ(ran, (std::vector<std::string>{"full", "w3"}));
}

TEST(ContextMenu, NothingPopsUpOffScreen) {
  platform::View view;
  EXPECT_FALSE(ContextMenu::popUp({{"Item", [] {}}}, view, {0, 0}));
  EXPECT_FALSE(ContextMenu::popUp({}, view, {0, 0}));
}

TEST(ContextMenu, AChordTextShowsAsTheKeyAndModifiersItStandsFor) {
  using platform::kModifierCommand, platform::kModifierControl, platform::kModifierOption, platform::kModifierShift;
  struct Case {
    std::string_view chord;
    std::optional<std::string> key;
    uint32_t modifiers = 0;
  };
  // Shift turns a letter into its upper case and still keeps its own flag; a named key becomes a
  // single character.
  const Case cases[] = {
      {"cmd+w", "w", kModifierCommand},
      {"shift+cmd+l", "L", kModifierShift | kModifierCommand},
      {"ctrl+shift+d", "D", kModifierControl | kModifierShift},
      {"alt+cmd+left", "\uF702", kModifierOption | kModifierCommand},
      {"ctrl+tab", "\t", kModifierControl},
      // Fn is never reported, so a menu cannot show it.
      {"fn+f", std::nullopt},
      // Not chords: a key alone, Ctrl alone, an unknown modifier, nothing.
      {"w", std::nullopt},
      {"ctrl+w", std::nullopt},
      {"hyper+w", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto shown = ContextMenu::shortcut(c.chord);
    ASSERT_EQ(shown.has_value(), c.key.has_value()) << c.chord;
    if (!shown) continue;
    EXPECT_EQ(shown->key, *c.key) << c.chord;
    EXPECT_EQ(shown->modifierFlags, c.modifiers) << c.chord;
  }

  ContextMenu::Item item{"Hide Sidebar", [] {}, false, "x"};
  ContextMenu::showChord(item, "shift+cmd+l");
  EXPECT_EQ(item.keyEquivalent, "L");
  EXPECT_EQ(item.keyModifiers, kModifierShift | kModifierCommand);
  // An empty chord clears both fields rather than leaving the last shortcut in place.
  ContextMenu::showChord(item, "");
  EXPECT_EQ(item.keyEquivalent, "");
  EXPECT_EQ(item.keyModifiers, 0u);
}

}  // namespace
}  // namespace orvane
