// The switcher's recent entries: noting with identity and exact text,
// the limit, closed panes fading out, and the rows made back from them.
#include "OrvaneApp/goto/GoToRecents.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Entry = GoToRecents::Entry;
using ItemKind = GoToItem::Kind;

// Gives one string per entry so that order and content are compared together. A place has an empty
// value and is written as "place", so an expired place still in the list would show up.
std::vector<std::string> values(const GoToRecents& recents) {
  std::vector<std::string> out;
  for (const Entry& entry : recents.entries()) {
    out.push_back(entry.kind == Entry::Kind::place ? "place" : entry.value);
  }
  return out;
}

std::vector<std::string> ids(const std::vector<GoToItem>& items) {
  std::vector<std::string> out;
  for (const GoToItem& item : items) out.push_back(item.id);
  return out;
}

TEST(GoToRecents, NotingMovesTheSameEntryToTheFrontAndKeepsEight) {
  GoToRecents recents;
  recents.note(Entry::command("a"));
  recents.note(Entry::text("Foo"));
  recents.note(Entry::text("foo"));
  // The repeated command moves instead of being added: four notes leave three entries, and "a"
  // goes from last to first.
  recents.note(Entry::command("a"));
  EXPECT_EQ(values(recents), (std::vector<std::string>{"a", "foo", "Foo"})) << "text is compared exactly";
  recents.note(Entry::text("a"));
  EXPECT_EQ(values(recents).size(), 4u) << "a command and a text of one string are different entries";

  GoToRecents full;
  // Nine notes into a list of eight push out the oldest, so c1 is missing from the expected
  // values.
  for (int i = 1; i <= 9; ++i) full.note(Entry::command("c" + std::to_string(i)));
  EXPECT_EQ(values(full), (std::vector<std::string>{"c9", "c8", "c7", "c6", "c5", "c4", "c3", "c2"}));
}

TEST(GoToRecents, PlacesAreTheSameByIdentityAndFadeOutOnceClosed) {
  GoToRecents recents;
  auto pane = std::make_shared<platform::View>();
  // Two views built alike, so only the identity of the objects can tell their entries apart.
  auto twin = std::make_shared<platform::View>();
  recents.note(Entry::place(pane));
  recents.note(Entry::place(twin));
  recents.note(Entry::place(pane));
  ASSERT_EQ(recents.entries().size(), 2u);
  EXPECT_EQ(recents.entries()[0].object.lock(), pane);
  // With both owners gone the weak pointers expire. The next note must leave neither entry in the
  // list, not merely hide them from the rows.
  twin.reset();
  pane.reset();
  recents.note(Entry::command("zoom"));
  EXPECT_EQ(values(recents), (std::vector<std::string>{"zoom"}));
  // An empty weak pointer locks to null just as an expired one does.
  recents.note(Entry::place(std::weak_ptr<platform::View>()));
  EXPECT_EQ(values(recents), (std::vector<std::string>{"zoom"})) << "a place already gone is not kept";
}

TEST(GoToRecents, RowsComeFromTheCurrentPlacesAndCommandsNewestFirst) {
  auto pane = std::make_shared<platform::View>();
  auto unlisted = std::make_shared<platform::View>();
  auto noRow = std::make_shared<platform::View>();
  auto workspace = std::make_shared<TerminalWorkspace>(nullptr, "Work");
  const std::vector<GoToItem> places{GoToItem({.id = "p", .kind = ItemKind::pane, .title = "zsh"}),
                                     GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "Work"})};
  // `noRow` has a target, but no place has the id "x"; `unlisted` has no target at all. Both views
  // stay alive, so a missing row is the only reason for leaving them out.
  const std::map<std::string, GoToTarget> targets{{"p", pane}, {"w", workspace}, {"x", noRow}};
  const std::vector<GoToItem> commands{GoToItem({.id = "zoom", .kind = ItemKind::command, .title = "Zoom In"})};

  GoToRecents recents;
  // No command row has this id, so the entry gives no row but still counts among the seven
  // entries.
  recents.note(Entry::command("gone"));
  recents.note(Entry::place(workspace));
  recents.note(Entry::place(unlisted));
  recents.note(Entry::place(noRow));
  recents.note(Entry::command("zoom"));
  recents.note(Entry::text("grep foo"));
  recents.note(Entry::place(pane));
  const std::vector<GoToItem> items = recents.items(places, targets, commands);
  // Newest first, the notes are pane, text, zoom, noRow, unlisted, workspace and gone. The three
  // with no row drop out and the rest keep their order.
  EXPECT_EQ(ids(items), (std::vector<std::string>{"p", "recent-text:grep foo", "zoom", "w"}));
  EXPECT_EQ(recents.entries().size(), 7u) << "entries of live panes stay, shown or not";
  // A text entry has no row in the lists passed in, so its row is made from the query alone, with
  // the id being `textPrefix` followed by the query.
  EXPECT_EQ(items[1], GoToItem({.id = "recent-text:grep foo",
                                .kind = ItemKind::text,
                                .title = "grep foo",
                                .subtitle = "Find in All Panes",
                                .symbol = "text.magnifyingglass"}));
  EXPECT_EQ(items[0], places[0]);
}

}  // namespace
}  // namespace orvane
