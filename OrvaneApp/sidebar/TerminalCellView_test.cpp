/*
 * Checks a sidebar row in two ways: what it shows after configure(), and where layout() puts its
 * parts. The fixture owns one cell and fixes text widths and motion settings; each test fills a
 * Facts, passes it to show() and reads labels, marks and frames back. Settings such as compact,
 * preview and sidebarCard are fields of the cell, so they outlast a show() and are set directly.
 * Frame checks also need setFrame() and layout(), in that order.
 */
#include "OrvaneApp/sidebar/TerminalCellView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarLabel_test_util.h"

namespace orvane {
namespace {

using MarkKind = StatusMark::Kind;
using Progress = TerminalSessionMetadata::Progress;
using platform::Rect;

// Builds a status line without status text, which is 23 points high under the fixed measure. The
// id is the same for each record, so tests tell lines apart by state and position.
StatusLine cellRecord(StatusJobState state, bool shellCommand = false) {
  StatusRecord r;
  r.state = state;
  r.id = "job";
  r.isShellCommand = shellCommand;
  return StatusLine::record(r, "Job");
}

// Member order matters: the text measure exists before the cell is built and goes after it, and
// the motion settings are copied before the constructor body replaces them.
struct Cell : ::testing::Test {
  sidebar_label_test::FixedTextMeasure measure;
  AmbientMotion::System saved = AmbientMotion::system();
  std::shared_ptr<TerminalCellView> cell = std::make_shared<TerminalCellView>();
  const SidebarColor fg = SidebarColor::labelColor();
  const SidebarColor secondary = SidebarColor::secondaryLabelColor();
  int toggles = 0;

  Cell() {
    // Fixed answers keep the results independent of the machine's motion and power settings.
    AmbientMotion::system().reduceMotion = [] { return false; };
    AmbientMotion::system().lowPowerMode = [] { return false; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
    cell->onToggleActivity = [this] { ++toggles; };
  }
  ~Cell() override { AmbientMotion::system() = saved; }

  // The defaults describe a quiet shell with nothing to report, so each test names just what
  // differs.
  struct Facts {
    std::vector<StatusLine> lines;
    bool folded = false;
    std::optional<int> failure;
    bool running = false;
    std::optional<Progress> progress;
    std::optional<Progress> commandProgress;
    std::optional<std::string> alias;
    std::string subtitle = "~/src";
  };
  // Two ages are passed whatever the number of lines; a third line has no age of its own.
  void show(const Facts& f) {
    cell->configure("zsh", f.subtitle, f.alias, nullptr, std::nullopt, fg, secondary, f.progress, f.lines,
                    {"1m", "2m"}, f.folded, f.failure, f.running, f.commandProgress);
  }
  // A mark without a label comes out as "-", so it shows up in a failed comparison instead of
  // dropping out of the list.
  std::vector<std::string> markLabels() const {
    std::vector<std::string> out;
    for (const auto& ring : cell->summaryRings()) out.push_back(ring->mark()->label.value_or("-"));
    return out;
  }
};

// The test plays the owner's part: the click only has to reach the callback, and the test then
// flips the flag and configures again.
TEST_F(Cell, FoldingSwapsLineViewsForSummaryMarks) {
  Facts f;
  f.lines = {cellRecord(StatusJobState::working), cellRecord(StatusJobState::done), cellRecord(StatusJobState::idle)};
  f.folded = true;
  show(f);
  EXPECT_TRUE(cell->lineViews().empty());
  EXPECT_FALSE(cell->activityButton()->isHidden());
  EXPECT_EQ(cell->activityButton()->toolTip, "Show status");
  EXPECT_EQ(cell->activityButton()->accessibilityLabel, "Show status for zsh");
  // Three records give two marks, as the idle one adds none.
  EXPECT_EQ(markLabels(), (std::vector<std::string>{"Working", "Done"}));
  cell->activityButton()->performClick();
  EXPECT_EQ(toggles, 1);

  f.folded = false;
  show(f);
  EXPECT_EQ(cell->lineViews().size(), 3u);
  EXPECT_TRUE(cell->summary()->isHidden());
  EXPECT_TRUE(cell->summaryRings().empty());
  EXPECT_EQ(cell->activityButton()->accessibilityValue, "Expanded");
  EXPECT_EQ(cell->accessibilityRole(), TerminalCellView::AccessibilityRole::group);

  // Holding the first view shows that configuring with fewer lines keeps the same object instead
  // of building a new one.
  const auto kept = cell->lineViews().front();
  f.lines.pop_back();
  show(f);
  EXPECT_EQ(cell->lineViews().size(), 2u);
  EXPECT_EQ(cell->lineViews().front(), kept);
  // Nine subviews are there besides the line views. The total would stay at 12 if the dropped
  // line's view were left in the tree.
  EXPECT_EQ(cell->subviews().size(), 9u + 2u);
  EXPECT_EQ(cell->lineViews()[1]->age()->text(), "2m");
  // A shorter list of ages changes just the lines it covers, so the second keeps "2m".
  cell->updateAges({"5m"});
  EXPECT_EQ(cell->lineViews()[0]->age()->text(), "5m");
  EXPECT_EQ(cell->lineViews()[1]->age()->text(), "2m");
}

// One cell runs through all the cases, so marks of an earlier case must not leak into the next.
// The expected lists also fix the order, such as the failure before the running command.
TEST_F(Cell, SummaryMarksFollowTheRowsOwnReports) {
  struct Case {
    const char* name;
    Facts facts;
    std::vector<std::string> labels;
  };
  Facts running;
  running.running = true;
  Facts failedRunning = running;
  failedRunning.failure = 1;
  Facts activeCommand;
  activeCommand.lines = {cellRecord(StatusJobState::working, true)};
  activeCommand.folded = true;
  // A working shell command and the running flag tell of the same thing, so one mark is expected,
  // with the flag's wording.
  Facts activeRunning = activeCommand;
  activeRunning.running = true;
  // An error record and a failed exit code also merge into one mark, and the label with the code
  // wins.
  Facts doubleError;
  doubleError.lines = {cellRecord(StatusJobState::error)};
  doubleError.folded = true;
  doubleError.failure = 2;
  Facts paused;
  paused.progress = Progress{Progress::State::paused, 40};
  Facts notified;
  notified.lines = {StatusLine::notification(StatusNotification{"Hi", "", {}}), cellRecord(StatusJobState::done)};
  notified.folded = true;
  const Case cases[] = {
      {"running", running, {"Command running"}},
      {"failed", failedRunning, {"Last command failed with exit code 1", "Command running"}},
      {"active command", activeCommand, {"Running"}},
      {"active and running", activeRunning, {"Command running"}},
      {"one error", doubleError, {"Last command failed with exit code 2"}},
      {"paused", paused, {"Progress: Paused 40%"}},
      {"notification first", notified, {"Notification", "Done"}},
  };
  for (const Case& c : cases) {
    show(c.facts);
    EXPECT_EQ(markLabels(), c.labels) << c.name;
  }
  EXPECT_EQ(cell->summaryRings().size(), 2u);
}

// A single record yields two marks here: its own state and the need of a descendant. The need for
// input comes first, even though the parent is working.
TEST_F(Cell, ChildrenNeedingInputComeBeforeTheParentsState) {
  StatusRecord r;
  r.state = StatusJobState::working;
  r.descendantNeedsInput = true;
  Facts f;
  f.lines = {StatusLine::record(r, "Deploy")};
  f.folded = true;
  show(f);
  ASSERT_EQ(markLabels(), (std::vector<std::string>{"Needs input", "Working"}));
  const StatusMark& first = *cell->summaryRings()[0]->mark();
  EXPECT_EQ(first.kind, MarkKind::needsInput());
  EXPECT_EQ(first.color, SidebarColor::systemOrange());
}

TEST_F(Cell, ProgressBarPercentAndPreviewBadge) {
  Facts f;
  // Progress without a value still shows the bar, but the percent text stays empty and the label
  // carries no number.
  f.progress = Progress{Progress::State::paused, std::nullopt};
  show(f);
  EXPECT_FALSE(cell->progressBar()->isHidden());
  EXPECT_EQ(cell->percent()->text(), "");
  EXPECT_EQ(markLabels(), (std::vector<std::string>{"Progress: Paused"}));

  // The badge caps its text at "99+", while the tooltip keeps the full count of 250. The preview
  // stays on the cell, so the empty Facts below do not clear it.
  cell->preview = TerminalCellView::Preview{false, std::nullopt, 250, nullptr};
  show(Facts{});
  EXPECT_TRUE(cell->progressBar()->isHidden());
  EXPECT_EQ(cell->errorBadge()->text(), "99+");
  EXPECT_EQ(cell->errorBadgeToolTip(), "250 console errors");
  cell->preview->errors = 1;
  cell->preview->loading = true;
  show(Facts{});
  EXPECT_EQ(cell->errorBadge()->text(), "1");
  EXPECT_EQ(cell->errorBadgeToolTip(), "1 console error");
  EXPECT_EQ(markLabels(), (std::vector<std::string>{"Loading"}));
  // Tooltip and accessibility label hold the same parts in the same order, joined by line breaks
  // in one and by commas in the other. One error takes the singular.
  EXPECT_EQ(cell->toolTip(), "zsh\n~/src\nLoading\n1 console error");
  EXPECT_EQ(cell->accessibilityLabel(), "zsh, ~/src, Loading, 1 console error");
  EXPECT_EQ(cell->accessibilityRole(), TerminalCellView::AccessibilityRole::staticText);
}

// The compact texts replace the ones given to show(). With an empty last part the detail line
// goes, although the Facts still carry "~/src".
TEST_F(Cell, CompactTitlesAndTheDetailLine) {
  cell->compact = TerminalCellView::Compact{"src", "", "main"};
  show(Facts{});
  EXPECT_EQ(cell->title()->text(), "src");
  EXPECT_EQ(cell->subtitle()->text(), "main");
  EXPECT_TRUE(cell->hasDetailLine);
  cell->compact = TerminalCellView::Compact{"src", "vim", ""};
  show(Facts{});
  EXPECT_EQ(cell->title()->text(), "src \u00b7 vim");
  EXPECT_EQ(cell->title()->runs()[1].color, secondary);
  EXPECT_TRUE(cell->subtitle()->isHidden());
  EXPECT_FALSE(cell->hasDetailLine);
  cell->leadingInset = 4;
  cell->setFrame(Rect{{0, 0}, {300, 32}});
  cell->layout();
  // Without a detail line the icon is centred at y = 16, so its top is 16 - 12 = 4. The inset of 4
  // moves icon and title alike.
  EXPECT_EQ(cell->icon()->frame(), (Rect{{22, 4}, {24, 24}}));
  EXPECT_EQ(cell->title()->frame().origin, (platform::Point{56, 7}));
}

// The header heights add up from 32: 14 for the detail line, 12 for progress and 4 for the card,
// so all three give 62. This test has no fixture and makes its own text measure.
TEST(TerminalCellGeometry, HeightsAndWidths) {
  sidebar_label_test::FixedTextMeasure measure;
  struct Case {
    bool detail, card, progress;
    double height;
  };
  for (const Case& c :
       {Case{false, false, false, 32}, Case{false, false, true, 44}, Case{true, false, false, 46},
        Case{true, false, true, 58}, Case{false, true, false, 36}, Case{false, true, true, 48},
        Case{true, true, false, 50}, Case{true, true, true, 62}}) {
    EXPECT_EQ(TerminalCellView::headerHeight(c.progress, c.detail, c.card), c.height);
  }
  // A card line is 26 points narrower than the row and stops at zero: 20 - 26 would be negative.
  EXPECT_EQ(TerminalCellView::cardLineWidth(20), 0);
  EXPECT_EQ(TerminalCellView::cardLineWidth(300), 274);
  EXPECT_EQ(TerminalCellView::cardTextX(10), 54);
  EXPECT_EQ(TerminalCellView::cardIconCenter(10), 34);
  // Two lines without status text, 23 points each (21 + 2).
  const std::vector<StatusLine> lines{cellRecord(StatusJobState::working), cellRecord(StatusJobState::done)};
  EXPECT_EQ(TerminalCellView::height(true, lines, 300, true, true), 62 + 46 + 8);
  // Without lines the 8 points of bottom space go too, which leaves the bare header.
  EXPECT_EQ(TerminalCellView::height(false, {}, 300, false), 32);
}

// At 300 points nothing in the detail row is squeezed: 300 - 54 - 26 = 220 are free, and text, gap
// and pill need 36 + 6 + 42 = 84.
TEST_F(Cell, CardLayoutPlacesBadgeTitleAliasAndLines) {
  cell->sidebarCard = true;
  cell->setQuietIcon(true);
  cell->preview = TerminalCellView::Preview{false, std::nullopt, 3, nullptr};
  Facts f;
  f.lines = {cellRecord(StatusJobState::working)};
  f.alias = "api";
  show(f);
  cell->setFrame(Rect{{0, 0}, {300, 100}});
  cell->layout();
  // Badge "3": 6 + 12 = 18 wide, ending at the mark edge 274.
  EXPECT_EQ(cell->errorBadge()->frame().maxX(), 274);
  EXPECT_LE(cell->title()->frame().maxX(), cell->errorBadge()->frame().minX() - 6);
  EXPECT_EQ(cell->icon()->frame(), (Rect{{22, 13}, {24, 24}}));
  EXPECT_EQ(cell->icon()->alphaValue(), 0.6);
  // The pill "@api" is 24 + 18 wide; the detail text keeps its own 36.
  const auto [subtitle, pill] = cell->aliasLayout();
  EXPECT_EQ(subtitle, (Rect{{54, 26}, {36, 16}}));
  EXPECT_EQ(pill, (Rect{{96, 27}, {42, 14}}));
  EXPECT_TRUE(cell->showsWholeAlias());
  ASSERT_EQ(cell->lineViews().size(), 1u);
  // The line starts at 50, the header height of a card with a detail line and no progress.
  EXPECT_EQ(cell->lineViews()[0]->frame(), (Rect{{0, 50}, {274, 23}}));
  EXPECT_TRUE(cell->lineViews()[0]->ageOnRight());

  // Only layout() runs after the switch, so the icon must regain full opacity there, with the
  // quiet setting still on.
  cell->sidebarCard = false;
  cell->layout();
  EXPECT_EQ(cell->icon()->alphaValue(), 1);
}

// Both parts want more than there is: the pill 20 * 6 + 18 = 138 and the text more than its 40.
// The pill is cut to 74, so its alias no longer shows whole.
TEST_F(Cell, ANarrowRowLetsTheDetailTextShrinkFirst) {
  Facts f;
  f.alias = "a-rather-long-alias";
  f.subtitle = "a long detail text here";
  show(f);
  cell->sidebarCard = true;
  cell->setFrame(Rect{{0, 0}, {200, 60}});
  cell->layout();
  // A = 200 - 54 - 26 = 120; the pill leaves the detail text 46 of it.
  const auto [subtitle, pill] = cell->aliasLayout();
  EXPECT_EQ(pill->size.width, 74);
  EXPECT_EQ(subtitle.size.width, 40);
  EXPECT_FALSE(cell->showsWholeAlias());
  // With no text to make room for, the pill gets the whole 120.
  f.subtitle = "";
  show(f);
  cell->layout();
  EXPECT_EQ(cell->aliasLayout().second->size.width, 120);
}

}  // namespace
}  // namespace orvane
