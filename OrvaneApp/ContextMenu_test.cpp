/*
 * Checks how menu items become platform entries and how an entry's command leads back to its
 * item's action. One set of items goes through both directions, so the commands read from the
 * entries are the ones performed afterwards.
 */
#include "OrvaneApp/ContextMenu.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ContextMenu, ItemsBecomeEntriesNamedByTheirPlaceAndRunTheirOwnAction) {
  std::vector<std::string> ran;
  const auto run = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  ContextMenu::Item checked{"Full", run("full"), true, "s"};
  checked.keyModifiers = platform::kModifierControl;
  ContextMenu::Item disabled{"Off", run("off")};
  disabled.enabled = false;
  ContextMenu::Item header{"Section", run("header")};
  header.isHeader = true;
  ContextMenu::Item submenu{"Move to Window", nullptr};
  submenu.submenu = {{"Window 1", run("w1")}, {"Window 3", run("w3")}};
  // The empty braces become the separator at place 1. It takes up a number like the others, so the
  // submenu stands at place 4.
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
  // A command joins the places from the top level down with dots, so the second item of the
  // submenu at place 4 is 4.1.
  EXPECT_EQ(entries[4].submenu[1].command, "4.1");
  EXPECT_EQ(entries[4].submenu[1].checked, std::nullopt) << "a level of commands shows no checks";

  struct Case {
    std::string_view command;
    bool performed;
  };
  // The refused commands name a separator, a disabled item, a header, a submenu's title, places
  // past the end and malformed text.
  for (const Case c : {Case{"0", true}, Case{"4.1", true}, Case{"1", false}, Case{"2", false}, Case{"3", false},
                       Case{"4", false}, Case{"4.2", false}, Case{"9", false}, Case{"x", false}, Case{"0.", false},
                       Case{"", false}}) {
    EXPECT_EQ(ContextMenu::perform(items, c.command), c.performed) << c.command;
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"full", "w3"}));
}

TEST(ContextMenu, NothingPopsUpOffScreen) {
  platform::View view;
  EXPECT_FALSE(ContextMenu::popUp({{"Item", [] {}}}, view, {0, 0}));
  EXPECT_FALSE(ContextMenu::popUp({}, view, {0, 0}));
}

}  // namespace
}  // namespace orvane
