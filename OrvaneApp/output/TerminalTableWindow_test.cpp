/*
 * Opens real table windows on small CSV texts and drives them with mouse and key events, checking
 * the header, the cells, the status line and the copied text. Viewer owns the coordinator, the
 * window and a record of copies. Its input helpers settle the controller and lay the view out
 * again, so the next check reads finished state. Actions made directly on a control need that
 * settling from the test itself.
 */
#include "OrvaneApp/output/TerminalTableWindow.h"

#include <gtest/gtest.h>

#include "OrvaneApp/output/TerminalTableController_test_util.h"

namespace orvane {
namespace table_window_test {
namespace {

using table_controller_test_util::settle;

struct Viewer {
  TerminalTableCoordinator coordinator;
  std::vector<std::string> copied;
  std::shared_ptr<TerminalTableWindow> window;

  // The copy hook appends to copied instead of reaching a clipboard. It captures this, so the
  // Viewer must stay where it was built while its window is open.
  explicit Viewer(std::string bytes) {
    TerminalTableController::Hooks hooks;
    hooks.copyText = [this](std::string text) { copied.push_back(std::move(text)); };
    auto opened = TerminalTableWindow::open(coordinator, std::move(bytes), std::move(hooks));
    EXPECT_TRUE(opened.has_value());
    window = *opened;
    settled();
  }
  // An open window keeps itself until it closes.
  ~Viewer() {
    // The window must close and its pending work must run while the members that the copy hook
    // uses still exist.
    window->close();
    platform::MainLoop::runUntilIdle();
  }
  TerminalTableWindowView& view() const { return window->view(); }
  TerminalTableController& controller() const { return *view().controller(); }
  // Layout is run by hand after the controller's work ends, because clicks and frame checks depend
  // on current column and button positions.
  void settled() const {
    EXPECT_TRUE(settle(controller()));
    view().layout();
    view().header().layout();
  }
  // A click at a point of a view's bounds.
  void click(platform::View& in, platform::Point point, uint32_t flags = 0) {
    platform::MouseEvent event;
    // The point is given in the view's own coordinates, while window events carry window
    // coordinates.
    event.locationInWindow = in.convertPointTo(point, nullptr);
    event.modifierFlags = flags;
    window->sendMouseDown(event);
    window->sendMouseUp(event);
    settled();
  }
  // Ctrl+Shift and a key, as the desktop reports it: the letter shifted.
  void command(const char* key) {
    platform::KeyEvent event;
    event.characters = event.charactersIgnoringModifiers = key;
    event.modifierFlags = platform::kModifierControl | platform::kModifierShift;
    window->sendKeyDown(event);
    settled();
  }
  // "(none)" means the grid holds no such cell, which keeps it distinct from a cell whose value is
  // blank.
  std::string cell(int64_t row, int64_t column) const {
    TerminalTableCell* shown = view().grid().existingCell(row, column);
    return shown != nullptr ? shown->text() : "(none)";
  }
};

bool endsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

TEST(TerminalTableWindowTest, OpensACSVTableAndSortsByClicksOnColumnNames) {
  Viewer v("name,size\nb,2\na,\nc,1\n");
  EXPECT_EQ(v.window->title(), "Selected Output \u2014 Table");
  EXPECT_EQ(v.window->contentMinSize(), (platform::Size{680, 400}));
  // The first entry names the detected format even while the menu is hidden outside the preview.
  EXPECT_EQ(v.view().formatPopUp().titles()[0], "Auto (CSV)");
  EXPECT_TRUE(v.view().formatPopUp().isHidden());
  EXPECT_TRUE(v.view().openButton().isHidden());
  EXPECT_FALSE(v.view().copyButton().isEnabled());
  EXPECT_EQ(v.window->firstResponder(), &v.view().grid());
  EXPECT_EQ(v.view().grid().numberOfRows(), 3);
  // Both columns have short contents, so they get the 140 point minimum. The clicks below rely on
  // it.
  EXPECT_EQ(v.view().grid().columnWidths(), (std::vector<double>{140, 140}));
  EXPECT_EQ(v.view().header().frame().size.height, TerminalTableHeader::kTableHeight);
  EXPECT_EQ(v.view().status().text(), v.controller().status());

  TerminalTableHeader& header = v.view().header();
  // With columns 140 wide, x = 200 falls in the second one (140 to 280), so this sorts by size.
  v.click(header, {200, 10});
  EXPECT_EQ(header.columns()[1].indicator, TerminalTableHeader::Indicator::up);
  EXPECT_EQ(header.columns()[1].accessibilityLabel, "size, sorted ascending");
  EXPECT_EQ(header.columns()[1].accessibilitySortDirection, TerminalTableHeader::SortDirection::ascending);
  EXPECT_EQ((std::vector<std::string>{v.cell(0, 1), v.cell(1, 1), v.cell(2, 1)}),
            (std::vector<std::string>{"1", "2", ""}));
  EXPECT_TRUE(endsWith(v.view().status().text(), " rows \u00b7 Sorted by size ascending"));

  v.click(header, {200, 10});
  EXPECT_EQ(header.columns()[1].indicator, TerminalTableHeader::Indicator::down);
  EXPECT_EQ(header.columns()[1].accessibilityLabel, "size, sorted descending");
  // Only the numbers swap places: the blank size stays last in both directions.
  EXPECT_EQ((std::vector<std::string>{v.cell(0, 1), v.cell(1, 1), v.cell(2, 1)}),
            (std::vector<std::string>{"2", "1", ""}));

  // Sorting by another column clears the old indicator and starts ascending again.
  v.click(header, {20, 10});
  EXPECT_EQ(header.columns()[1].indicator, TerminalTableHeader::Indicator::none);
  EXPECT_EQ(header.columns()[1].accessibilityLabel, "size");
  EXPECT_EQ(header.columns()[0].indicator, TerminalTableHeader::Indicator::up);
}

TEST(TerminalTableWindowTest, CellsAreSelectedAndCopiedWithThePointerAndKeys) {
  Viewer v("name,size\nb,2\na,3\n");
  TerminalTableGrid& grid = v.view().grid();
  // This point lies in row 1, column 0, the cell holding "a".
  v.click(grid, {20, 30});
  EXPECT_EQ(v.controller().rectangle(), (TableSelection{{1, 0}, {1, 0}}));
  EXPECT_TRUE(grid.existingCell(1, 0)->marked());
  EXPECT_TRUE(v.view().copyButton().isEnabled());
  v.command("C");
  EXPECT_EQ(v.copied, std::vector<std::string>{"a"});
  v.command("A");
  EXPECT_EQ(v.controller().rectangle(), (TableSelection{{0, 0}, {1, 1}}));
  // The button is pressed without a Viewer helper, so the controller is settled here before the
  // copied text is read.
  v.view().copyButton().performClick();
  settle(v.controller());
  // Columns are joined by tabs and rows by line breaks, with no header row and no break at the
  // end.
  EXPECT_EQ(v.copied.back(), "b\t2\na\t3");
}

TEST(TerminalTableWindowTest, PreviewShowsTypeMenusThatChangeAColumnsType) {
  Viewer v("name,size\nb,2\na,\nc,1\n");
  v.window->makeKeyAndOrderFront();
  v.view().formatButton().performClick();
  v.settled();
  TerminalTableHeader& header = v.view().header();
  EXPECT_FALSE(v.view().formatPopUp().isHidden());
  EXPECT_TRUE(v.view().copyButton().isHidden());
  EXPECT_EQ(header.frame().size.height, TerminalTableHeader::kPreviewHeight);
  ASSERT_EQ(header.typeButtons().size(), 2u);
  // The blank size does not stop the column from being detected as numbers.
  EXPECT_EQ(header.typeButtons()[1]->titles(),
            (std::vector<std::string>{"Auto (Number)", "Text", "Number", "Date"}));
  // The second column starts at 140, so the menu is inset 6 points on each side: 140 + 6 = 146 and
  // 140 - 12 = 128.
  EXPECT_EQ(header.typeButtons()[1]->frame(), (platform::Rect{{146, 30}, {128, 22}}));
  EXPECT_EQ(header.typeButtons()[0]->accessibilityLabel(), "name column type");

  // Clicks, arrows and Select All change nothing in the preview.
  v.click(v.view().grid(), {20, 10});
  v.command("A");
  EXPECT_EQ(v.controller().rectangle(), std::nullopt);
  EXPECT_FALSE(v.view().validate(TerminalTableGrid::Action::selectAll));
  v.click(header, {200, 10});
  EXPECT_EQ(v.controller().sortColumn(), std::nullopt);

  ASSERT_TRUE(v.window->isKeyWindow());
  // Focus goes to a menu first, to show below that changing the type keeps it there.
  v.window->makeFirstResponder(header.typeButtons()[0].get());
  for (auto [index, expected] : {std::pair{1, "name: Text"}, {2, "name: Number"}}) {
    header.typeButtons()[0]->userDidSelect(index);
    v.settled();
    // "name: Number" has exactly 12 characters, so the cut drops the mismatch message after it.
    // "name: Text" has 10, so there the whole status must match.
    EXPECT_EQ(v.view().status().text().substr(0, 12), expected);
  }
  // The names b, a and c are not numbers, which gives the 3 mismatches.
  EXPECT_EQ(v.view().status().text(),
            "name: Number\n3 values do not match their chosen types. Invalid values sort after valid values; "
            "blanks "
            "stay last.");
  ASSERT_EQ(header.typeButtons().size(), 2u);
  EXPECT_EQ(header.typeButtons()[0]->selectedIndex(), 2);
  EXPECT_EQ(v.window->firstResponder(), header.typeButtons()[0].get());

  header.typeButtons()[0]->userDidSelect(0);
  v.settled();
  EXPECT_EQ(v.view().status().text(), "name: Auto (Text)");
  // Choosing Auto removes the column's override rather than storing one.
  EXPECT_TRUE(v.controller().options().columnTypes.empty());

  v.view().openButton().performClick();
  v.settled();
  EXPECT_TRUE(header.typeButtons().empty());
  // The focused menu is gone with the preview, and the focus moves to the grid.
  EXPECT_EQ(v.window->firstResponder(), &v.view().grid());
}

TEST(TerminalTableWindowTest, LineBreaksShowAsArrowsAndLongColumnsAreWider) {
  // The quoted field holds a real line break, and the 200 letters ask for more than the widest
  // column allows.
  Viewer v("name,note\n\"x\ny\"," + std::string(200, 'w') + "\n");
  EXPECT_EQ(v.cell(0, 0), "x \u21b5 y");
  // The arrow is for display only: the tooltip keeps the original line break.
  EXPECT_EQ(v.view().grid().existingCell(0, 0)->toolTip, "x\ny");
  EXPECT_EQ(v.view().grid().existingCell(0, 0)->accessibilityLabel, "Row 1, name");
  EXPECT_EQ(v.view().grid().columnWidths(), (std::vector<double>{140, 340}));
  // Closing must also mark the controller closed, empty the grid and free the window's place in
  // the coordinator.
  v.window->performClose();
  EXPECT_TRUE(v.controller().closed());
  EXPECT_EQ(v.view().grid().numberOfRows(), 0);
  EXPECT_TRUE(v.coordinator.canShow());
}

}  // namespace
}  // namespace table_window_test
}  // namespace orvane
