// A switcher row as it draws: icon, title line, second line and the
// accessories at the right.
#include "OrvaneApp/goto/GoToCell.h"

#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToLabelCell.h"
#include "platform/appkit/ToolTip.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using ItemKind = GoToItem::Kind;
using Colour = GoToText::Colour;

// An icon whose two images carry different names, so a test can tell which appearance was chosen.
// It is not tinted.
PaneIcon icon(const std::string& name) {
  auto light = std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{name + "-light", 18}});
  auto dark = std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{name + "-dark", 18}});
  return PaneIcon{light, dark, false, std::nullopt};
}

// The pieces of a text run by run; unlike the plain text, this shows where the marking cut the
// title.
std::vector<std::string> texts(const GoToText& text) {
  std::vector<std::string> out;
  for (const GoToText::Run& run : text.runs) out.push_back(run.text);
  return out;
}

TEST(GoToCell, SymbolsByKindAndTheFallbackForUnknownNames) {
  EXPECT_EQ(GoToCell::symbol(GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "w"})), "square.stack");
  // A symbol of the item's own comes before the one for its kind.
  EXPECT_EQ(
      GoToCell::symbol(GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "w", .symbol = "terminal"})),
      "terminal");
  EXPECT_EQ(GoToCell::symbol(GoToItem({.id = "t", .kind = ItemKind::text, .title = "t"})), "text.alignleft");
  // The predicate stands in for the desktop's icon lookup, so the outcome does not depend on the
  // icons installed where the test runs.
  GoToCell cell([](const std::string& name) { return name != "no.such.symbol"; });
  cell.configure(GoToItem({.id = "p", .kind = ItemKind::pane, .title = "p", .symbol = "no.such.symbol"}), "", {},
                 {});
  EXPECT_EQ(cell.iconSymbol(), "command");
  EXPECT_TRUE(cell.showsIcon());
  EXPECT_FALSE(cell.showsProgramIcon());
}

TEST(GoToCell, KeysSplitLeadingModifierGlyphs) {
  // Covers glyphs with a key, a modifier alone, a key without glyphs, an empty shortcut, and an
  // arrow, which is a glyph but no modifier and so ends up as the key.
  struct Case {
    const char* shortcut;
    std::vector<std::string> keys;
  } cases[] = {{"\u2318\u21e7K", {"\u2318", "\u21e7", "K"}},
               {"\u2318", {"\u2318"}},
               {"F5", {"F5"}},
               {"", {}},
               {"\u2303\u2325\u2318\u2190", {"\u2303", "\u2325", "\u2318", "\u2190"}}};
  for (const Case& c : cases) EXPECT_EQ(GoToCell::keys(c.shortcut), c.keys) << c.shortcut;
}

TEST(GoToCell, TheSecondLineJoinsSubtitlePathAndAvailability) {
  // The cases pair each part with and without a neighbour, to show that the separator appears
  // between parts and not in front of a lone one. The command stays empty although it is disabled
  // and has a subtitle.
  struct Case {
    GoToItem::Fields fields;
    std::string group;
  } cases[] = {
      {{.id = "a", .kind = ItemKind::pane, .title = "t", .subtitle = "zsh", .enabled = false},
       "zsh \u00b7 Unavailable"},
      {{.id = "a", .kind = ItemKind::pane, .title = "t", .enabled = false}, "Unavailable"},
      {{.id = "a", .kind = ItemKind::pane, .title = "t", .subtitle = "vim", .path = "~/src"}, "vim \u00b7 ~/src"},
      {{.id = "a", .kind = ItemKind::command, .title = "t", .subtitle = "View", .enabled = false}, ""},
  };
  for (const Case& c : cases) {
    GoToCell cell;
    cell.configure(GoToItem(c.fields), "", {}, {});
    EXPECT_EQ(cell.group().plain(), c.group);
    EXPECT_EQ(cell.groupHidden(), c.group.empty());
  }
  GoToCell command;
  command.configure(
      GoToItem({.id = "c", .kind = ItemKind::command, .title = "Zoom", .subtitle = "View", .enabled = false}), "",
      {}, {});
  EXPECT_EQ(command.title().plain(), "Zoom   View") << "a command's subtitle sits on the title line";
  // The last run is the subtitle, which loses its tertiary colour when the command is disabled.
  EXPECT_EQ(command.title().runs.back().colour, Colour::disabled);
}

TEST(GoToCell, TextResultsHighlightOccurrencesAndOtherRowsEmbolden) {
  GoToCell result;
  // The id lacks the recents prefix, so this counts as a line of output. The spaces around the
  // query are not part of the match: the gaps beside "foo;" stay in the unmarked run.
  result.configure(GoToItem({.id = "1-3", .kind = ItemKind::text, .title = "grep foo; grep"}), " grep ", {}, {});
  EXPECT_EQ(texts(result.title()), (std::vector<std::string>{"grep", " foo; ", "grep"}));
  EXPECT_TRUE(result.title().runs[0].findHighlight);
  EXPECT_EQ(result.title().runs[1].font.face, GoToText::Face::monospaced);

  GoToCell recent;
  // The same title and kind with the recents prefix is cut at the same places, but marked in bold
  // and set in the system face.
  recent.configure(
      GoToItem({.id = "recent-text:grep foo; grep", .kind = ItemKind::text, .title = "grep foo; grep"}), "grep",
      {}, {});
  EXPECT_EQ(texts(recent.title()), (std::vector<std::string>{"grep", " foo; ", "grep"}));
  EXPECT_FALSE(recent.title().runs[0].findHighlight);
  EXPECT_EQ(recent.title().runs[0].font.weight, GoToText::Weight::bold);
  EXPECT_EQ(recent.title().runs[1].font,
            (GoToText::Font{GoToText::Face::system, 13, GoToText::Weight::regular}));

  GoToCell tagged;
  // The plain "cafe" matches the accented title as a whole. Two runs, not three, show that the
  // two-byte last letter was kept inside the bold one; the tag follows with its two spaces.
  tagged.configure(GoToItem({.id = "p", .kind = ItemKind::pane, .title = "Caf\u00e9", .tag = "api"}), "cafe", {},
                   {});
  EXPECT_EQ(texts(tagged.title()), (std::vector<std::string>{"Caf\u00e9", "  api"}));
  EXPECT_EQ(tagged.title().runs[1].colour, Colour::accent);
}

TEST(GoToCell, AccessoriesAreRebuiltOnEveryRedraw) {
  std::vector<PaneIcon> seven;
  for (int i = 0; i < 7; ++i) seven.push_back(icon("p" + std::to_string(i)));
  GoToCell cell;
  cell.configure(
      GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "Work", .place = "Window 1", .isCurrent = true}),
      "", {}, seven);
  EXPECT_EQ(cell.insideCount(), 5u);
  // Five icons, the "+2" label, the place and the dot make eight, in that order, which gives the
  // indices 5, 6 and 7 checked below.
  ASSERT_EQ(cell.trailing().size(), 8u);
  EXPECT_EQ(cell.trailing()[5].text.plain(), "+2");
  EXPECT_EQ(cell.trailing()[6].maximumWidth, GoToCell::placeWidth);
  EXPECT_EQ(cell.trailing()[6].compressionResistance, 250);
  EXPECT_EQ(cell.trailing()[7].kind, GoToCell::Accessory::Kind::dot);

  // The same cell is configured again on purpose: one accessory left, not nine, shows that the
  // earlier ones were cleared.
  cell.configure(GoToItem({.id = "c", .kind = ItemKind::command, .title = "Find", .accessory = "\u2318\u21e7F"}),
                 "", {}, {});
  EXPECT_EQ(cell.insideCount(), 0u);
  ASSERT_EQ(cell.trailing().size(), 1u);
  // The shortcut splits into three keys, so its label is spaced apart.
  EXPECT_EQ(cell.trailing()[0].text.runs[0].kern, 1.5);
  EXPECT_EQ(cell.shownKind(), ItemKind::command);
  EXPECT_EQ(cell.accessibilityLabel(), "Find, \u2318\u21e7F");
  cell.configure(GoToItem({.id = "c", .kind = ItemKind::command, .title = "Find", .accessory = "Ctrl+Shift+F"}),
                 "", {}, {});
  ASSERT_EQ(cell.trailing().size(), 1u);
  EXPECT_EQ(cell.trailing()[0].text.plain(), "Ctrl+Shift+F");
  EXPECT_EQ(cell.trailing()[0].text.runs[0].kern, 0) << "a chord in words is not spaced apart";
}

// Hovering the current row's dot says what it marks, as the window asks
// for a tooltip; the rest of the row, and a row that is not current, say
// nothing.
TEST(GoToCell, TheCurrentDotExplainsItself) {
  // At this size the dot covers 385 to 392 across and 18.5 to 25.5 down, so the point asked about
  // is (388.5, 22).
  platform::Window window(platform::makeRect(0, 0, 400, 44));
  auto cell = std::make_shared<GoToCell>();
  cell->setFrame(platform::makeRect(0, 0, 400, 44));
  window.contentView()->addSubview(cell);
  cell->configure(GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "Work", .isCurrent = true}), "", {},
                  {});
  ASSERT_TRUE(cell->currentDotFrame());
  // The tooltip is asked of the content view, so the frame has to leave the cell's own coordinates
  // first.
  const platform::Rect dot = cell->convertRectTo(*cell->currentDotFrame(), nullptr);
  const auto tip = platform::toolTipAt(*window.contentView(), {dot.midX(), dot.midY()});
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, "Current workspace");
  // At the same height but far to the left, where the title begins, the row has nothing to say.
  EXPECT_FALSE(platform::toolTipAt(*window.contentView(), {40, dot.midY()}));
  // The point from the former dot is asked again: with the item no longer current the cell has no
  // dot frame, and the tooltip goes with it.
  cell->configure(GoToItem({.id = "w", .kind = ItemKind::workspace, .title = "Work"}), "", {}, {});
  EXPECT_FALSE(platform::toolTipAt(*window.contentView(), {dot.midX(), dot.midY()}));
}

// Compares the image pointers themselves, so an equal copy would not pass. setDark alone has to
// switch the image, without another configure.
TEST(GoToCell, AProgramIconFollowsTheAppearance) {
  GoToCell cell;
  const PaneIcon program = icon("zsh");
  cell.configure(GoToItem({.id = "p", .kind = ItemKind::pane, .title = "zsh"}), "", program, {});
  EXPECT_TRUE(cell.showsProgramIcon());
  EXPECT_EQ(cell.programImage(), program.light);
  cell.setDark(true);
  EXPECT_EQ(cell.programImage(), program.dark);
}

TEST(GoToLabelCell, HeadersAreUpperCasedWithTheirDetailBeside) {
  // The detail follows after two spaces in its own case, and an empty one adds no spaces at all.
  EXPECT_EQ(GoToLabelCell::headerText("Panes", "4 of 9").plain(), "PANES  4 of 9");
  EXPECT_EQ(GoToLabelCell::headerText("Top Hit", "").plain(), "TOP HIT");
  EXPECT_EQ(GoToLabelCell::headerText("Panes", "").runs[0].kern, 0.6);
  EXPECT_EQ(GoToLabelCell::noteText("5 more panes").runs[0].font.size, 11);
  // The selection is inset by 6 on the left and right, 300 - 12 = 288, and keeps the row's full
  // height.
  EXPECT_EQ(GoToRowView::selectionRect(platform::makeRect(0, 0, 300, 40)), platform::makeRect(6, 0, 288, 40));
}

}  // namespace
}  // namespace orvane
