/*
 * Drives SettingsView without a window and checks what it would show: the sidebar, the content
 * kind, the composed page and the search results. The tests steer through the view or directly
 * through the navigation it refers to, then read the answer back from either. Page contents are
 * compared as words made by shape(), so a failure prints the composition. Row state follows the
 * model and the navigation when page() is called, so tests of that state call page() again after a
 * change.
 */
#include "OrvaneApp/settings/panes/SettingsView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"
#include "OrvaneApp/settings/panes/ChromeWidthSettingsPane.h"
#include "OrvaneApp/settings/panes/PaneFocusSettingsPane.h"

namespace orvane {
namespace {

// PanesFixture comes first among the bases and supplies the settings and panes objects. The
// members below depend on their order: the search lambda reads table, and view keeps a reference
// to navigation, so each must be declared after what it uses.
struct SettingsViewTest : panes_test::PanesFixture, ::testing::Test {
  std::vector<SettingsTarget> table = {
      {"cursor-style", "Style", SettingsSection::cursor},
      {"font-variations", "Font variations", SettingsSection::textOptions},
      {"scrollback-limit", "Scrollback memory", SettingsSection::scrollback},
  };
  // The search is replaced by a small one over table: "none" finds nothing, "all" finds the three
  // targets in table order, and other text matches as a substring of the id, so "font-variations"
  // finds just the second.
  SettingsNavigation navigation{SettingsDestination::themes, [this](std::string_view q) {
                                  std::vector<SettingsTarget> out;
                                  if (q == "none") return out;
                                  for (const auto& t : table)
                                    if (q == "all" || t.id.find(q) != std::string::npos) out.push_back(t);
                                  return out;
                                }};
  // The locale is named so that the rows do not follow the user's own.
  SettingsView view{*settings, navigation, SettingsView::generalPanes(), panes.get(), "en_US"};
};

// Each page item as one word: a section's title, a pane's id or a group,
// with its target after a colon.
std::vector<std::string> shape(const std::vector<SettingsView::PageItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    std::string word;
    // The title is dereferenced without a check, so shape() may be used just for pages whose bare
    // sections have a title.
    if (auto* s = std::get_if<SettingsSectionView*>(&item.content)) word = "section " + *(*s)->title();
    if (auto* p = std::get_if<SettingsView::PaneItem>(&item.content)) word = p->entry->id;
    if (auto* g = std::get_if<SettingsView::GroupItem>(&item.content))
      word = SettingsSections::id(g->section) + " " + g->content.entry->id;
    // An item without a target ends in a bare colon, as in "section Padding:", which keeps a lost
    // target visible in the comparison.
    out.push_back(word + ":" + item.target.value_or(""));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST_F(SettingsViewTest, SidebarMarksTheCurrentPageAndAboutStandsApart) {
  auto entries = view.sidebar();
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_TRUE(entries[0].current);
  EXPECT_EQ(entries[0].title, "Themes");
  EXPECT_EQ(entries[0].symbol, "paintpalette");
  EXPECT_FALSE(view.aboutEntry().current);

  view.choose(SettingsDestination::about);
  // The flag is asked for again because a SidebarEntry is a copy; the entries taken earlier still
  // describe the Themes page.
  EXPECT_TRUE(view.aboutEntry().current);
  EXPECT_EQ(view.content(), SettingsView::Content::about);
  EXPECT_EQ(view.header(), std::nullopt);
  EXPECT_EQ(view.statusLine(), std::nullopt);

  // Searching on About: the results replace the pane, the entry stays current.
  navigation.setQuery("all");
  EXPECT_EQ(view.content(), SettingsView::Content::searchResults);
  EXPECT_TRUE(view.aboutEntry().current);
  view.choose(SettingsDestination::terminal);
  // Choosing a page also ends the search; otherwise the results would go on covering the page just
  // chosen.
  EXPECT_EQ(navigation.query(), "");
  EXPECT_EQ(view.sidebarScrollTarget(), SettingsDestination::terminal);
}

TEST_F(SettingsViewTest, PagesHaveAHeaderAndAStatusLineSaveAboutAndAgents) {
  view.choose(SettingsDestination::themes);
  EXPECT_EQ(view.header()->title, "Themes");
  EXPECT_EQ(view.header()->subtitle, "Choose colors for your terminals.");
  // Themes is a page with a header and a status line, yet its pane does its own scrolling.
  EXPECT_FALSE(view.pageScrolls());
  EXPECT_EQ(view.statusLine(), "Changes save and apply automatically.");

  view.choose(SettingsDestination::agents);
  EXPECT_TRUE(view.header().has_value());
  EXPECT_EQ(view.statusLine(), std::nullopt);

  view.choose(SettingsDestination::terminal);
  EXPECT_TRUE(view.pageScrolls());
  settings->setMessage("Imported Nord.");
  EXPECT_EQ(view.statusLine(), "Imported Nord.");
  // A message lasts until the next setting change, after which the status line returns to the
  // default text.
  settings->setNewTerminalColumns(100);
  EXPECT_EQ(view.statusLine(), "Changes save and apply automatically.");

  navigation.setQuery("  \n");  // blank: no search
  EXPECT_EQ(view.content(), SettingsView::Content::page);
}

TEST_F(SettingsViewTest, PagesAreComposedInOrderFromThePanesGiven) {
  view.choose(SettingsDestination::terminal);
  EXPECT_EQ(shape(view.page()),
            (Strings{"shell:shell", "new-terminal-width:terminal-width", "new-preview-width:preview-width",
                     "section Padding:", "inactive-terminals:inactive-dimming", "section Keyboard:",
                     "links:links", "section Scrollback:", "output-restoration:restore-output"}));
  view.choose(SettingsDestination::textAndCursor);
  EXPECT_EQ(shape(view.page()), (Strings{"section Font:", "section Cursor:"}));
  view.choose(SettingsDestination::windowAndLayout);
  const auto window = view.page();
  // Padding is found on the Terminal page and not here, and chrome-width carries no target, hence
  // the empty end.
  EXPECT_EQ(shape(window), (Strings{"section Window:", "chrome-width:"}));
  const auto& chrome = std::get<SettingsView::PaneItem>(window[1].content);
  // The cast shows that the entry made the pane type belonging to its id, which shape() cannot
  // tell.
  EXPECT_NE(dynamic_cast<SettingsPaneOf<ChromeWidthSettingsPane>*>(chrome.pane), nullptr);
  view.choose(SettingsDestination::general);
  EXPECT_EQ(shape(view.page()), (Strings{"section-dockIcon app-icon:dock-icon"}));
  view.choose(SettingsDestination::navigation);
  EXPECT_EQ(shape(view.page()), (Strings{"pane-focus:"}));

  // The answer covers the pages as a whole, not the one shown: Navigation is selected here, and
  // the ids come from other pages.
  EXPECT_EQ(view.missingPanes(), (Strings{"themes", "agents", "settings-transfer", "about"}));
}

TEST_F(SettingsViewTest, APaneJoinsEveryPageWithOneEntry) {
  auto entries = SettingsView::generalPanes();
  entries.push_back(
      {"about", "About", "info", [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
         // The id decides where a pane is placed, not its type, so a chrome width pane can serve
         // under the about id.
         return std::make_unique<SettingsPaneOf<ChromeWidthSettingsPane>>(c.model, c.desktop);
       }});
  // This view shares the navigation with the fixture's view, so one select() moves both.
  SettingsView withAbout{*settings, navigation, entries, panes.get()};
  navigation.select(SettingsDestination::about);
  EXPECT_EQ(shape(withAbout.page()), (Strings{"about:about"}));

  // Without the general panes' settings, the panes that need them are left out.
  SettingsView bare{*settings, navigation, SettingsView::generalPanes()};
  // The Navigation page consists of pane-focus alone. With no panes model that pane cannot be
  // made, and the page comes out empty instead of holding a null pane.
  navigation.select(SettingsDestination::navigation);
  EXPECT_TRUE(bare.page().empty());
}

TEST_F(SettingsViewTest, APageKeepsItsViewStateUntilAnotherPageIsShown) {
  view.choose(SettingsDestination::textAndCursor);
  auto* font = std::get<SettingsSectionView*>(view.page()[0].content);
  // The same pointer from two calls shows that page() reuses the section view. A rebuilt one would
  // lose its disclosure state and leave font dangling.
  EXPECT_EQ(std::get<SettingsSectionView*>(view.page()[0].content), font);

  // A search result of the text options opens the fine-tuning block of the
  // page it lands on; a later reveal elsewhere closes it.
  navigation.activate(table[1], false);
  ASSERT_EQ(navigation.destination(), SettingsDestination::textAndCursor);
  // The activation alone changes nothing in the section view; page() is what carries the reveal
  // over to it. Both targets land on this page, so font stays valid through the second activation.
  view.page();
  EXPECT_TRUE(font->fineTuning()->expanded());
  navigation.activate(table[0], false);
  view.page();
  EXPECT_FALSE(font->fineTuning()->expanded());
}

TEST_F(SettingsViewTest, TheScrollbackDraftComesFromTheStoredValueWhenShown) {
  settings->setValue("2500000", "scrollback-limit");
  view.choose(SettingsDestination::terminal);
  view.page();
  // The draft is in millions: 2500000 stored is shown as 2.5.
  EXPECT_EQ(navigation.scrollbackDraft(), "2.5");
  settings->setValue("3000000", "scrollback-limit");  // another road
  // The page is already built here, so this call shows that a redraw also picks up a value changed
  // elsewhere.
  view.page();
  EXPECT_EQ(navigation.scrollbackDraft(), "3");
}

TEST_F(SettingsViewTest, ResultsHighlightTheSelectionAndActivateWhatIsClicked) {
  view.choose(SettingsDestination::general);
  view.searchEdited("all");
  auto rows = view.results();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].highlighted);
  EXPECT_EQ(rows[0].accessibilityLabel, "Style, Text & Cursor › Cursor");
  view.move(SettingsView::Move::down);
  // Left does not move the selection in this one-column list, so the highlight stays on row 1
  // after the step down.
  view.move(SettingsView::Move::left);
  EXPECT_TRUE(view.results()[1].highlighted);
  EXPECT_EQ(view.resultScrollTarget(), 1);

  // Editing the query puts the highlight back on the first result, even when the text is the same
  // as before.
  view.searchEdited("all");
  EXPECT_TRUE(view.results()[0].highlighted);
  // The row clicked decides, not the highlight: row 0 is highlighted, but row 2 is opened.
  view.clickResult(rows[2]);  // not the highlighted one
  EXPECT_EQ(navigation.destination(), SettingsDestination::terminal);
  EXPECT_EQ(navigation.reveal()->targetID, "scrollback-limit");
  EXPECT_EQ(view.content(), SettingsView::Content::page);
}

TEST_F(SettingsViewTest, ReturnInTheSearchFieldOpensTheSelectedResult) {
  GlobalSettingsSearchField::Coordinator field(view.searchField());
  field.textDidChange("font-variations");
  // True tells the field that the command was handled. The query is empty afterwards, since
  // opening a result ends the search.
  EXPECT_TRUE(field.doCommand("insertNewline:"));
  ASSERT_TRUE(navigation.reveal().has_value());
  EXPECT_EQ(navigation.reveal()->targetID, "font-variations");
  EXPECT_EQ(navigation.query(), "");
}

TEST_F(SettingsViewTest, ReturnActivatesOnlyAResultThatExists) {
  navigation.setQuery("none");
  EXPECT_TRUE(view.results().empty());
  view.move(SettingsView::Move::down);
  view.move(SettingsView::Move::up);
  // With no results the selection stays at 0 in both directions, so 0 does not prove that a result
  // exists.
  EXPECT_EQ(navigation.selectedResult(), 0);
  view.activateSelectedResult();
  EXPECT_EQ(navigation.reveal(), std::nullopt);
  view.clearSearch();
  EXPECT_EQ(navigation.query(), "");
  EXPECT_EQ(view.content(), SettingsView::Content::page);

  navigation.setQuery("font-variations");
  view.activateSelectedResult();
  // The target id stays the same while the anchor depends on the font settings: without a further
  // axis the reveal falls back to the section, and with wdth=80 stored it goes to the row itself.
  EXPECT_EQ(navigation.reveal()->anchorID, "section-textOptions");  // no axes beyond weight
  settings->setValue("wdth=80", "font-variation");
  navigation.setQuery("font-variations");
  view.activateSelectedResult();
  EXPECT_EQ(navigation.reveal()->anchorID, "font-variations");
}

}  // namespace
}  // namespace orvane
