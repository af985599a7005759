/*
 * Builds menus from small entry lists and checks them from outside: the model is read back through
 * GIO, actions are run by name in the application's group, and key events are handed straight to
 * the menu. The tests open no window. The first two put their commands in the one shared group, so
 * they depend on a menu taking its actions out again when it is destroyed; the last uses a group
 * of its own.
 */
#include "platform/appkit/Menu.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"

namespace orvane::platform {
namespace {

// Returns "-" when the item lacks the attribute or holds another type than a string, so that a
// missing one differs from an empty one. GIO hands over a copy, freed here.
std::string attribute(GMenuModel* model, int index, const char* name) {
  char* value = nullptr;
  if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) return "-";
  std::string out(value);
  g_free(value);
  return out;
}

// Null when the item has no such link. The pointer returned is borrowed and good only while the
// model lives.
GMenuModel* link(GMenuModel* model, int index, const char* name) {
  GMenuModel* linked = g_menu_model_get_item_link(model, index, name);
  if (linked != nullptr) g_object_unref(linked);  // the menu keeps it
  return linked;
}

TEST(Menu, TheDataBecomesSectionsOfPlainLabelsWithActionsAndShortcuts) {
  std::vector<MenuEntry> entries{
      {.title = "Copy_Path", .command = "copy:", .key = "c", .modifierFlags = kModifierControl | kModifierShift},
      {.kind = MenuEntry::Kind::separator},
      {.title = "More", .submenu = {{.title = "Wrap", .command = "toggleWrap:", .checked = false}}},
      {.title = "A label"},
      {.kind = MenuEntry::Kind::separator},
  };
  // The empty handler is enough, as no action is activated here. Leaving out the last argument
  // picks the application's group, hence the "app." prefix expected below.
  Menu menu(entries, {});
  GMenuModel* model = menu.model();
  ASSERT_EQ(g_menu_model_get_n_items(model), 2) << "two sections; the trailing separator makes none";
  GMenuModel* first = link(model, 0, G_MENU_LINK_SECTION);
  GMenuModel* second = link(model, 1, G_MENU_LINK_SECTION);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The underscore is doubled so that GTK shows one instead of a mnemonic. In the action name ":"
  // becomes "-3a", its hex code.
  EXPECT_EQ(attribute(first, 0, G_MENU_ATTRIBUTE_LABEL), "Copy__Path");
  EXPECT_EQ(attribute(first, 0, G_MENU_ATTRIBUTE_ACTION), "app.copy-3a");
  EXPECT_EQ(attribute(first, 0, "accel"), "<Shift><Control>c");
  EXPECT_EQ(attribute(second, 0, G_MENU_ATTRIBUTE_LABEL), "More");
  GMenuModel* submenu = link(second, 0, G_MENU_LINK_SUBMENU);
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(attribute(submenu, 0, G_MENU_ATTRIBUTE_ACTION), "app.toggleWrap-3a");
  EXPECT_EQ(attribute(second, 1, G_MENU_ATTRIBUTE_ACTION), "-") << "an item without a command has no action";
}

TEST(Menu, ActionsRunTheHandlerAndFollowTheApplicationsState) {
  GActionGroup* group = G_ACTION_GROUP(Application::shared().actions());
  // Declared before the menus, whose handlers hold it by reference, so that it outlives them.
  std::vector<std::string> ran;
  auto menu = std::make_unique<Menu>(
      std::vector<MenuEntry>{{.title = "Copy", .command = "copy:"}, {.title = "Wrap", .command = "wrap:"}},
      [&](const std::string& command) { ran.push_back(command); });
  g_action_group_activate_action(group, "copy-3a", nullptr);
  EXPECT_EQ(ran, (std::vector<std::string>{"copy:"}));

  menu->setEnabled("copy:", false);
  EXPECT_FALSE(g_action_group_get_action_enabled(group, "copy-3a"));
  // This entry was built without a check mark, so its action has no state until this call gives it
  // one.
  menu->setChecked("wrap:", true);
  GVariant* state = g_action_group_get_action_state(group, "wrap-3a");
  ASSERT_NE(state, nullptr) << "an item given a check mark can show it";
  EXPECT_TRUE(g_variant_get_boolean(state));
  g_variant_unref(state);
  // A boolean action left to GIO's default would flip its state on activation; here only the
  // handler runs and the mark stays true.
  g_action_group_activate_action(group, "wrap-3a", nullptr);
  state = g_action_group_get_action_state(group, "wrap-3a");
  EXPECT_TRUE(g_variant_get_boolean(state)) << "the application decides the mark, not the click";
  g_variant_unref(state);
  EXPECT_EQ(ran.back(), "wrap:");

  // A later menu takes over a command; the earlier one leaves it there.
  auto later = std::make_unique<Menu>(std::vector<MenuEntry>{{.title = "Copy", .command = "copy:"}},
                                      [&](const std::string& command) { ran.push_back("later " + command); });
  // The first menu goes while the second holds "copy:", so only "wrap:" may leave the group. The
  // activation below also shows that the takeover brought a fresh enabled state, since the first
  // menu had disabled "copy:".
  menu.reset();
  EXPECT_FALSE(g_action_group_has_action(group, "wrap-3a"));
  g_action_group_activate_action(group, "copy-3a", nullptr);
  EXPECT_EQ(ran.back(), "later copy:");
  later.reset();
  EXPECT_FALSE(g_action_group_has_action(group, "copy-3a"));
}

// An upper-case "T" yields Shift plus the lower-case name, while "," keeps its own name even with
// Shift. Empty and two-character keys name no key and give none.
TEST(Menu, KeyEquivalentsBecomeGtkAccelerators) {
  struct Case {
    const char* key;
    uint32_t flags;
    const char* accelerator;  // null: none
  } cases[] = {
      {"c", kModifierControl | kModifierShift, "<Shift><Control>c"},
      {"T", kModifierControl, "<Shift><Control>t"},
      {",", kModifierControl | kModifierShift, "<Shift><Control>comma"},
      {"\xef\x9c\x80", kModifierControl | kModifierOption, "<Control><Alt>Up"},  // AppKit's up arrow
      {"\xef\x9c\x84", 0, "F1"},
      {"\r", kModifierCommand, "<Super>Return"},
      {"", kModifierControl, nullptr},
      {"ab", kModifierControl, nullptr},
  };
  for (const Case& c : cases) {
    const auto accelerator = Menu::accelerator(c.key, c.flags);
    // Both sides turn "no accelerator" into the text "none", so a null pointer is never compared
    // as a string.
    EXPECT_EQ(accelerator.value_or("none"), c.accelerator != nullptr ? c.accelerator : "none") << c.key;
  }
  // The dash is itself escaped, as "-2d", which keeps names apart: "a:" gives "a-3a", but a
  // command spelled "a-3a" gives "a-2d3a". The dot is allowed and stays.
  EXPECT_EQ(Menu::actionName("a-b.c:d"), "a-2db.c-3ad");
}

// A key equivalent runs with exactly its modifiers, Shift coming from an
// upper-case key, also from a submenu; keyCode 0 leaves the key to its
// characters.
TEST(Menu, AKeyEquivalentNeedsExactlyItsModifiers) {
  std::vector<MenuEntry> entries{
      {.title = "Copy", .command = "copy:", .key = "c", .modifierFlags = kModifierControl | kModifierShift},
      {.title = "Tab", .command = "newTab:", .key = "T", .modifierFlags = kModifierControl},
      {.title = "View",
       .submenu = {{.title = "Up", .command = "up:", .key = "u", .modifierFlags = kModifierOption}}},
  };
  std::string ran;
  // With its own group the menu leaves the application's "copy:" alone.
  Menu menu(
      entries, [&](const std::string& command) { ran = command; }, Menu::Actions::own);
  struct Case {
    const char* typed;
    uint32_t flags;
    const char* command;  // empty: none runs
  } cases[] = {
      {"c", kModifierControl | kModifierShift, "copy:"},
      {"c", kModifierControl, ""},
      {"c", 0, ""},
      {"t", kModifierControl | kModifierShift, "newTab:"},
      {"t", kModifierControl, ""},
      {"u", kModifierOption, "up:"},
      {"u", kModifierOption | kModifierShift, ""},
      {"u", 0, ""},
  };
  for (const Case& c : cases) {
    // Without this, a case that runs nothing would still see the command of the case before.
    ran.clear();
    const KeyEvent event{
        .characters = c.typed, .charactersIgnoringModifiers = c.typed, .modifierFlags = c.flags};
    // The first character of the expected command is zero just when the command is empty, so this
    // asks for true only where something should run.
    EXPECT_EQ(menu.performKeyEquivalent(event), *c.command != 0) << c.typed << " " << c.flags;
    EXPECT_EQ(ran, c.command) << c.typed << " " << c.flags;
  }
}

}  // namespace
}  // namespace orvane::platform
