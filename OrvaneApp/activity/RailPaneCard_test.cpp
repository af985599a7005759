/*
 * Checks the pane card in three layers: the model made from a pane's sidebar content, the card's
 * layout and drawing, and the label that holds either a card or plain text. The model tests build
 * panes through small helpers and compare the ordered items. The card tests share a fixture and
 * call set before reading any frames, since set does the layout and returns the size. Expected
 * positions are written as sums of margins and line heights, so a changed metric shows which term
 * moved.
 */
#include "OrvaneApp/activity/RailPaneCard.h"

#include <gtest/gtest.h>

#include "OrvaneApp/activity/RailPaneLabel.h"
#include "OrvaneApp/jobs/ShellCommandActivity.h"
#include "OrvaneApp/sidebar/TerminalCellView.h"
#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "OrvaneApp/ui/SidebarLabel_test_util.h"

namespace orvane::rail_pane_card_test {
namespace {

using Item = RailPaneCardModel::Item;
using Progress = TerminalSessionMetadata::Progress;
using U = ActivityUrgency;

// Wraps content in a pane whose own name differs from the names the tests give the content, so a
// mix-up of the two would show.
SidebarRailView::Pane pane(const TerminalSidebarContent& content) {
  SidebarRailView::Pane p;
  p.name = "fallback";
  p.content = content;
  return p;
}

// A line from a record in the working state, which the model ranks as running.
StatusLine working(std::string name) {
  StatusRecord record;
  record.state = StatusJobState::working;
  return StatusLine::record(record, std::move(name));
}

// A line from a notification with only a title; the model ranks it as needing the user, above
// failures and running work.
StatusLine notice(std::string title) { return StatusLine::notification({std::move(title), "", {}}); }

std::vector<U> tones(const RailPaneCardModel& model) {
  std::vector<U> result;
  for (const Item& item : model.items) result.push_back(item.tone);
  return result;
}

TEST(RailPaneCardModelTest, NameProgramAndFallbacks) {
  // A pane with no content set still gives a usable model: its own name, no program, no items and
  // no progress.
  SidebarRailView::Pane bare;
  bare.name = "zsh";
  RailPaneCardModel empty(bare);
  EXPECT_EQ(empty.name, "zsh");
  EXPECT_EQ(empty.program, "");
  EXPECT_TRUE(empty.items.empty());
  EXPECT_FALSE(empty.progress);

  TerminalSidebarContent c;
  c.name = "vim";
  c.program = "vim";
  c.alias = "notes";
  EXPECT_EQ(RailPaneCardModel(pane(c)).program, "");  // not repeated after the name
  c.program = "nvim";
  RailPaneCardModel model(pane(c));
  EXPECT_EQ(model.program, "nvim");
  EXPECT_EQ(model.alias, "notes");
  // With both kinds of progress set, the command's wins: paused at 50 is shown, not normal at 10.
  c.progress = Progress{Progress::State::normal, 10};
  c.commandProgress = Progress{Progress::State::paused, 50};
  EXPECT_EQ(RailPaneCardModel(pane(c)).progress, c.commandProgress);
}

TEST(RailPaneCardModelTest, ItemsAreOrderedByUrgencyAndLimited) {
  TerminalSidebarContent c;
  c.name = "site";
  // A preview that is still loading and has one console error gives two items, and the error comes
  // first although the page has not finished loading.
  c.preview = TerminalSidebarContent::Preview{true, std::nullopt, 1, {}};
  RailPaneCardModel preview(pane(c));
  ASSERT_EQ(preview.items.size(), 2u);
  EXPECT_EQ(preview.items[0], (Item{U::failed, "1 console error", ""}));  // above "Loading"
  EXPECT_EQ(preview.items[1], (Item{U::running, "Loading", ""}));
  // A load failure comes before the console errors, and the count of three takes the plural.
  c.preview = TerminalSidebarContent::Preview{false, "timed out", 3, {}};
  RailPaneCardModel failed(pane(c));
  EXPECT_EQ(failed.items[0].text, "Did not load: timed out");
  EXPECT_EQ(failed.items[1].text, "3 console errors");

  TerminalSidebarContent t;
  t.name = "zsh";
  // A running command adds an item of its own only when no status line already shows work, so the
  // "build" line with its age stands alone here.
  t.running = true;
  t.lines = {working("build")};
  t.ages = {"2m"};
  RailPaneCardModel running(pane(t));
  ASSERT_EQ(running.items.size(), 1u);  // no extra "Command running"
  EXPECT_EQ(running.items[0].trailing, "2m");
  // The age stays behind without a line to belong to; the running flag alone now supplies the
  // item.
  t.lines.clear();
  EXPECT_EQ(RailPaneCardModel(pane(t)).items[0].text, "Command running");

  // Three notices, one failure and three working lines make seven items. The limit of five keeps
  // the notices, the failure and one working line, so 7 - 5 = 2 are hidden. The running flag,
  // still set, adds nothing to that count.
  t.lines = {working("a"), notice("b"), working("c"), notice("d"), working("e"), notice("f")};
  t.failure = 2;
  RailPaneCardModel seven(pane(t));
  EXPECT_EQ(seven.hiddenItems, 2);
  EXPECT_EQ(tones(seven), (std::vector<U>{U::needsYou, U::needsYou, U::needsYou, U::failed, U::running}));
  EXPECT_EQ(seven.items[3].text, ShellCommandActivity::failureText(2));
  // Four lines and the failure make exactly five, which fit with nothing hidden.
  t.lines.erase(t.lines.begin() + 4, t.lines.end());
  EXPECT_EQ(RailPaneCardModel(pane(t)).hiddenItems, 0);
}

struct RailPaneCardTest : ::testing::Test {
  // Declared before the card, so it is constructed first and destroyed last, and is in place for
  // the card's whole life.
  sidebar_label_test::FixedTextMeasure measure;
  RailPaneCard card;
};

TEST_F(RailPaneCardTest, WidthStaysBetweenItsBounds) {
  TerminalSidebarContent c;
  c.name = "a";
  EXPECT_EQ(card.set(pane(c), false).width, RailPaneCard::minWidth);
  c.name = std::string(200, 'x');
  EXPECT_EQ(card.set(pane(c), false).width, RailPaneCard::maxWidth);
}

TEST_F(RailPaneCardTest, WithoutRowsTheHintFollowsTheHeader) {
  TerminalSidebarContent c;
  c.name = "zsh";
  const platform::Size size = card.set(pane(c), false);
  EXPECT_FALSE(card.separator());
  EXPECT_FALSE(card.barTrack());
  EXPECT_TRUE(card.dots().empty());
  EXPECT_TRUE(card.rows().empty());
  EXPECT_TRUE(card.more()->isHidden());
  EXPECT_TRUE(card.location()->isHidden());
  EXPECT_EQ(card.hint()->frame().origin.y, 32 + 4);  // below the icon
  EXPECT_EQ(size.height, card.hint()->frame().maxY() + 10);
}

TEST_F(RailPaneCardTest, ProgressLineAndBar) {
  struct Case {
    std::optional<int> percent;
    Progress::State state;
    double fraction;
    std::string trailing;
  };
  // The percentage is clamped for the bar but not for the text: 150 fills the track and still
  // reads "150%", and -20 gives an empty bar beside "-20%". With no percentage the bar takes a
  // fixed 0.35 of the track and the text is empty.
  const Case cases[] = {{std::nullopt, Progress::State::indeterminate, 0.35, ""},
                        {150, Progress::State::normal, 1, "150%"},
                        {-20, Progress::State::error, 0, "-20%"}};
  for (const Case& c : cases) {
    TerminalSidebarContent content;
    content.name = "zsh";
    content.progress = Progress{c.state, c.percent};
    const double w = card.set(pane(content), false).width;
    ASSERT_EQ(card.rows().size(), 1u);
    EXPECT_EQ(card.rows()[0].text->text(), TerminalSidebarContent::label(c.state));
    EXPECT_EQ(card.rows()[0].trailing->text(), c.trailing);
    // The track is 34 points narrower than the card; a card 234 wide would have a track of 200
    // and, at 0.35, a bar of 70.
    EXPECT_EQ(card.barTrack()->size.width, w - 34);
    EXPECT_DOUBLE_EQ(card.bar()->size.width, (w - 34) * c.fraction);
  }
  // The card still holds the last case, the error, hence red.
  EXPECT_EQ(card.barColor(), SidebarColor::systemRed());
}

TEST_F(RailPaneCardTest, RowsAreReusedAndWrappedRowsKeepTheirDotOnTheFirstLine) {
  TerminalSidebarContent c;
  c.name = "zsh";
  c.lines = {notice(std::string(120, 'w')), notice("short")};
  card.set(pane(c), false);
  ASSERT_EQ(card.rows().size(), 2u);
  auto* first = card.rows()[0].text.get();
  EXPECT_EQ(first->frame().size.height, 28);  // two lines at most
  const auto& [dot, colour] = card.dots()[0];
  // The dot is 7 points high and centred in the first 14 point line, so it starts 3.5 below the
  // text's top, however many lines follow.
  EXPECT_EQ(dot.origin.y, first->frame().origin.y + (14 - 7) * 0.5);
  EXPECT_EQ(colour, SidebarColor::systemOrange());
  EXPECT_EQ(card.rows()[1].text->frame().origin.y, first->frame().maxY() + 3);
  c.lines.pop_back();
  card.set(pane(c), false);
  EXPECT_EQ(card.rows().size(), 1u);
  // The same label object must survive a shorter update; rows are refilled, not built anew.
  EXPECT_EQ(card.rows()[0].text.get(), first);
}

TEST_F(RailPaneCardTest, DrawsDotsAndBarButNoZeroWidthBar) {
  TerminalSidebarContent c;
  c.name = "zsh";
  c.lines = {notice("waiting")};
  // Zero percent keeps the track but leaves the bar no width, the case in which a bar with rounded
  // ends could still leave a mark.
  c.progress = Progress{Progress::State::normal, 0};
  const platform::Size size = card.set(pane(c), false);
  sidebar_bitmap_test::SidebarBitmap bitmap(int(size.width), int(size.height));
  bitmap.draw(card);
  const platform::Rect dot = card.dots()[0].first;
  // Half of the dot's 7 points, so this samples its centre.
  EXPECT_NE(bitmap.alpha(int(dot.origin.x + 3.5), int(dot.origin.y + 3.5)), 0);
  const platform::Rect track = *card.barTrack();
  const uint32_t trackPixel = bitmap.pixel(int(track.origin.x + 1), int(track.origin.y + 1));
  // The top byte is the alpha: the track itself must be painted, or the comparison of two blank
  // pixels below would prove nothing.
  EXPECT_NE(trackPixel >> 24, 0u);
  // No bar over the track.
  EXPECT_EQ(bitmap.pixel(int(track.origin.x + 100), int(track.origin.y + 1)), trackPixel);
}

TEST_F(RailPaneCardTest, LabelShowsTextOrCard) {
  RailPaneLabel label;
  // Ten characters measure 60 by 14 here; the label adds 8 points on each side and 6 above and
  // below.
  const platform::Size text = label.set(std::string(10, 'x'));
  EXPECT_EQ(text, (platform::Size{60 + 16, 14 + 12}));
  EXPECT_EQ(label.text()->frame().origin, (platform::Point{8, 6}));
  EXPECT_FALSE(label.isShowingCard());
  EXPECT_EQ(label.stringValue(), std::string(10, 'x'));
  TerminalSidebarContent c;
  c.name = "zsh";
  const platform::Size card = label.set(pane(c), true);
  EXPECT_TRUE(label.isShowingCard());
  EXPECT_TRUE(label.text()->isHidden());
  EXPECT_EQ(card, label.card()->frame().size);
  EXPECT_EQ(label.stringValue(), c.tooltip());
  // A point inside the label still finds no view, so the pointer passes through to what lies
  // beneath.
  EXPECT_EQ(label.hitTest({1, 1}), nullptr);
}

}  // namespace
}  // namespace orvane::rail_pane_card_test
