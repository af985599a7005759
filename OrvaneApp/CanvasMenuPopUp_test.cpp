/*
 * Checks both directions of the menu mapping on one item tree: first the entries built from it,
 * then the commands run against it. Each action appends its name to a shared list, which shows
 * which actions ran and in what order.
 */
#include "OrvaneApp/CanvasMenuPopUp.h"

#include <gtest/gtest.h>

#include "platform/appkit/Menu.h"

namespace orvane {
namespace {

using Item = CanvasDividerView::MenuItem;

TEST(CanvasMenuPopUp, ItemsBecomeEntriesNamedByTheirPlaceAndRunTheirActions) {
  std::vector<std::string> ran;
  const auto record = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  Item header{"All Columns"};
  // The header gets an action on purpose, so its empty command below comes from isHeader and not
  // from a missing action.
  header.isHeader = true;
  header.action = record("header");
  Item choices{"Style"};
  choices.submenu = {{"Labels", record("labels"), true}, {"Line", record("line"), false}};
  Item column{"Column"};
  column.submenu = {{"Fit", record("fit")}, {}, {"Pin", record("pin")}};
  Item off{"Program Icons", record("icons")};
  off.enabled = false;
  const std::vector<Item> items{column, {}, header, choices, off};

  const std::vector<platform::MenuEntry> entries = canvasMenuEntries(items);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].command, "") << "a submenu's title runs nothing";
  EXPECT_EQ(entries[0].submenu[0].command, "0.0");
  EXPECT_EQ(entries[0].submenu[1].kind, platform::MenuEntry::Kind::separator);
  EXPECT_EQ(entries[0].submenu[2].command, "0.2");
  EXPECT_EQ(entries[0].submenu[2].checked, std::nullopt) << "a level of commands shows no checks";
  EXPECT_EQ(entries[1].kind, platform::MenuEntry::Kind::separator);
  EXPECT_EQ(entries[2].command, "") << "a header is a title, never a command";
  EXPECT_FALSE(entries[2].enabled);
  EXPECT_EQ(entries[3].submenu[0].checked, std::optional(true));
  EXPECT_EQ(entries[3].submenu[1].checked, std::optional(false)) << "a choice that is off shows so";
  EXPECT_FALSE(entries[4].enabled);

  for (const char* command : {"0.2", "3.1", "0.0"}) EXPECT_TRUE(runCanvasMenuCommand(items, command)) << command;
  EXPECT_EQ(ran, (std::vector<std::string>{"pin", "line", "fit"}));
  // In turn: an empty path, a submenu title without an action, a separator, an index too high
  // inside a submenu and at the top, a non-digit, an empty middle piece, and a step below an item
  // that has no submenu.
  for (const char* command : {"", "0", "0.1", "0.9", "9", "3.x", "3..1", "3.1.0"})
    EXPECT_FALSE(runCanvasMenuCommand(items, command)) << command;
  // Still three, so the failed commands ran nothing.
  EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
}  // namespace orvane
