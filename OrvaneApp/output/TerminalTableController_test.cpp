/*
 * Drives the table viewer controller from raw bytes to clipboard text or an exported file, with no
 * real window or dialog. A Desktop stands in for the system: its hooks record copied text and
 * errors and hold back the export question until the test answers it. Parsing and sorting finish
 * in the background, so a test starts an action, calls settle to run the main loop, and then reads
 * status, controls or displayed rows. The last test works one level up, on the coordinator that
 * limits how many viewers are open.
 */
#include "OrvaneApp/output/TerminalTableController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "OrvaneApp/output/TerminalTableController_test_util.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace table_controller_test {
namespace {

using table_controller_test_util::settle;

// The hooks capture this, so a Desktop must stay at one address and outlive the viewers that use
// it. Each test declares it before the viewer for that reason.
struct Desktop {
  std::vector<std::string> copied;
  std::vector<std::string> errors;
  std::function<void(TerminalTableController::Destination)> answer;
  bool cancelled = false;

  TerminalTableController::Hooks hooks() {
    TerminalTableController::Hooks h;
    h.copyText = [this](std::string text) { copied.push_back(std::move(text)); };
    h.reportError = [this](const std::string& message) { errors.push_back(message); };
    // Storing done instead of calling it leaves the question open, so a test can look at the
    // viewer in between. The returned function is the dismissal, and it just sets cancelled.
    h.chooseDestination = [this](std::function<void(TerminalTableController::Destination)> done) {
      answer = std::move(done);
      return std::function<void()>([this] { cancelled = true; });
    };
    return h;
  }
};

// Returns a viewer whose first parse is over. It uses EXPECT because gtest's ASSERT macros need a
// function that returns void.
std::shared_ptr<TerminalTableController> opened(std::string bytes, Desktop& desktop) {
  auto viewer = TerminalTableController::make(std::move(bytes), desktop.hooks());
  EXPECT_TRUE(settle(*viewer));
  return viewer;
}

// The header line comes on top of count, so rows(2) gives "name,size", "item0,0" and "item1,1".
std::string rows(int count) {
  std::string text = "name,size\n";
  for (int i = 0; i < count; ++i) text += "item" + std::to_string(i) + "," + std::to_string(i) + "\n";
  return text;
}

TEST(TerminalTableControllerTest, OpensACSVTableInTheTableMode) {
  Desktop desktop;
  auto viewer = opened(rows(120), desktop);
  EXPECT_FALSE(viewer->preview());
  EXPECT_EQ(viewer->automaticTitle(), "Auto (CSV)");
  EXPECT_TRUE(viewer->headersChecked());
  EXPECT_EQ(viewer->status(),
            "120 rows \u00b7 2 columns \u00b7 CSV \u00b7 Click a name to sort. Use Format\u2026 to change "
            "parsing and "
            "column types.");
  auto controls = viewer->controls();
  EXPECT_TRUE(controls.parsingRowHidden);
  EXPECT_TRUE(controls.gapHidden);
  EXPECT_TRUE(controls.gridInteractive);
  EXPECT_FALSE(controls.copyEnabled) << "nothing is selected yet";
  viewer->setRectangle(TableSelection{{0, 0}, {0, 0}});
  EXPECT_TRUE(viewer->controls().copyEnabled);
}

TEST(TerminalTableControllerTest, AmbiguousTextOpensThePreview) {
  Desktop desktop;
  // Commas split both lines into 2 fields and tabs split both into 3, so each format gives an even
  // table and neither wins.
  auto viewer = opened("a,b\tc\td\ne,f\tg\th\n", desktop);
  EXPECT_TRUE(viewer->preview());
  EXPECT_EQ(viewer->status(),
            "Both CSV and tab-separated formats are valid. Choose a format explicitly to preview it.");
  EXPECT_TRUE(viewer->displayed().empty());
  EXPECT_FALSE(viewer->controls().openEnabled);
  // Choosing a format settles the ambiguity but keeps the preview; it takes openTable to leave it.
  viewer->optionsChanged(1, 0, std::nullopt);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_TRUE(viewer->preview());
  EXPECT_TRUE(viewer->status().ends_with(" \u00b7 Preview: first 20 rows. Confirm the format and headers."));
  viewer->openTable();
  EXPECT_FALSE(viewer->preview());
}

TEST(TerminalTableControllerTest, PreviewShowsTwentyRowsAndCountsAll) {
  Desktop desktop;
  auto viewer = opened(rows(500), desktop);
  viewer->showFormat();
  // The preview cuts the displayed rows to 20, while the status still counts all 500 parsed rows.
  EXPECT_EQ(viewer->displayed().size(), 20u);
  EXPECT_TRUE(viewer->status().starts_with("500 rows"));
  EXPECT_EQ(viewer->typeMenuTitles(1), (std::vector<std::string>{"Auto (Number)", "Text", "Number", "Date"}));
}

TEST(TerminalTableControllerTest, ColumnTypesSurviveHeadersButNotAGapChange) {
  Desktop desktop;
  auto viewer = opened("name,price\na,1\nb,x\nc,2\n", desktop);
  viewer->showFormat();
  // Of the values 1, x and 2, x is no number, which gives the one mismatch in the status.
  viewer->setColumnType(TableColumnType::number, 1);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_EQ(
      viewer->status(),
      "price: Number\n1 value does not match its chosen type. Invalid values sort after valid values; blanks "
      "stay last.");
  // Settling the header question reparses but keeps the chosen type. The count stays 1 because
  // "price" is a header; read as data it would be a second mismatch.
  viewer->optionsChanged(0, 0, true);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_EQ(viewer->options().columnTypes.size(), 1u);
  EXPECT_EQ(viewer->model()->invalidCounts[1], 1);
  // A change of the second argument from 0 to 1 drops the chosen types, unlike the header change
  // above.
  viewer->optionsChanged(0, 1, std::nullopt);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_TRUE(viewer->options().columnTypes.empty());
  viewer->setColumnType(TableColumnType::automatic, 0);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_EQ(viewer->status(), "name: Auto (Text)");
}

TEST(TerminalTableControllerTest, APermanentFailureEndsTheViewer) {
  Desktop desktop;
  // The byte 0xff cannot occur in UTF-8, so no choice of format can help. The later optionsChanged
  // must start no job, which is why busy is checked without settling first.
  auto viewer = opened("a,b\n\xff,c\n", desktop);
  EXPECT_EQ(viewer->status(), "Selection is not valid UTF-8.");
  EXPECT_FALSE(viewer->hasSnapshot());
  viewer->optionsChanged(1, 0, std::nullopt);
  EXPECT_FALSE(viewer->busy());
  EXPECT_EQ(viewer->status(), "Selection is not valid UTF-8.");
}

TEST(TerminalTableControllerTest, SortingTogglesItsDirection) {
  Desktop desktop;
  auto viewer = opened("name,size\nb,10\na,9\nc,\n", desktop);
  viewer->sort(1);
  ASSERT_TRUE(settle(*viewer));
  // The numbers are source rows with the header as row 0. Sizes compare as numbers, so 9 (row 2)
  // comes before 10 (row 1); as text, "10" would come first. The blank in row 3 ends both
  // directions.
  EXPECT_EQ(viewer->displayed(), (std::vector<int64_t>{2, 1, 3}));
  EXPECT_EQ(viewer->status(), "3 rows \u00b7 Sorted by size ascending");
  viewer->sort(1);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_EQ(viewer->displayed(), (std::vector<int64_t>{1, 2, 3})) << "blanks stay last";
  EXPECT_FALSE(viewer->ascending());
  // Sorting another column starts ascending again, although the last sort was descending.
  viewer->sort(0);
  ASSERT_TRUE(settle(*viewer));
  EXPECT_TRUE(viewer->ascending());
  EXPECT_EQ(viewer->cellText(0, 0), "a");
}

TEST(TerminalTableControllerTest, CopiesTheRectangleInDisplayOrder) {
  Desktop desktop;
  auto viewer = opened("h1,h2\na,b c\n1,\"x\ty\"\n", desktop);
  viewer->setRectangle(TableSelection{{0, 0}, {1, 1}});
  viewer->copy();
  ASSERT_TRUE(settle(*viewer));
  // A lone cell is copied as its bare text. In the larger rectangle the same value is quoted,
  // because its tab would otherwise read as a cell boundary.
  viewer->setRectangle(TableSelection{{1, 1}, {1, 1}});
  viewer->copy();
  ASSERT_TRUE(settle(*viewer));
  EXPECT_EQ(desktop.copied, (std::vector<std::string>{"a\tb c\n1\t\"x\ty\"", "x\ty"}));
}

TEST(TerminalTableControllerTest, ExportsCSVWhereTheUserChose) {
  testing::TempDir dir;
  Desktop desktop;
  auto viewer = opened("name,size\nb,10\na,\n", desktop);
  viewer->sort(0);
  ASSERT_TRUE(settle(*viewer));
  viewer->exportCSV();
  // settle watches busy and exporting, not whether the question has been asked, so this polls for
  // the answer callback itself, for at most 1000 rounds.
  for (int i = 0; i < 1000 && !desktop.answer; ++i) {
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(desktop.answer);
  EXPECT_FALSE(viewer->controls().exportEnabled);
  desktop.answer(dir.path / "t.csv");
  ASSERT_TRUE(settle(*viewer));
  // The file follows the sorted order, ends lines with CRLF and writes the blank size as a quoted
  // empty field.
  EXPECT_EQ(testing::readFile(dir.path / "t.csv"), "name,size\r\na,\"\"\r\nb,10\r\n");
  EXPECT_TRUE(viewer->controls().exportEnabled);

  // Without this reset the loop below would stop at once on the callback left from the first
  // export.
  desktop.answer = nullptr;
  viewer->exportCSV();
  for (int i = 0; i < 1000 && !desktop.answer; ++i) {
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(desktop.answer);
  viewer->windowWillClose();
  EXPECT_TRUE(desktop.cancelled) << "closing dismisses the open question";
  // An answer that arrives after closing must be ignored: no file appears and no error is
  // reported.
  desktop.answer(dir.path / "late.csv");
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(dir.path / "late.csv"));
  EXPECT_TRUE(desktop.errors.empty());
}

TEST(TerminalTableControllerTest, DisplayTextShowsLineBreaks) {
  // CRLF counts as one break and gives one mark, not two.
  EXPECT_EQ(TerminalTableController::displayText("a\r\nb\rc\nd"), "a \u21b5 b \u21b5 c \u21b5 d");
  EXPECT_EQ(TerminalTableController::displayText("plain"), "plain");
}

TEST(TerminalTableControllerTest, TheCoordinatorRefusesANinthViewer) {
  Desktop desktop;
  auto coordinator = std::make_shared<TerminalTableCoordinator>();
  std::vector<std::shared_ptr<TerminalTableController>> viewers;
  for (int i = 0; i < 8; ++i) viewers.push_back(*coordinator->show("a,b\n1,2\n", desktop.hooks()));
  auto refused = coordinator->show("a,b\n1,2\n", desktop.hooks());
  ASSERT_FALSE(refused);
  EXPECT_EQ(tableErrorMessage(refused.error()), "8 table viewers are open. Close one, then try again.");
  // Closing frees a place even though the vector still holds the viewer.
  viewers[3]->close();
  EXPECT_TRUE(coordinator->canShow());
  // 5 MiB is 5242880 bytes, so this is one byte over. A place is free again, so size is the reason
  // for the refusal.
  auto large = coordinator->show(std::string(5242881, 'a'), desktop.hooks());
  ASSERT_FALSE(large);
  EXPECT_EQ(tableErrorMessage(large.error()), "Selection exceeds the 5 MiB input limit.");
  coordinator->cleanup();
  for (const auto& viewer : viewers) EXPECT_TRUE(viewer->closed());
  platform::MainLoop::runUntilIdle();
}

}  // namespace
}  // namespace table_controller_test
}  // namespace orvane
