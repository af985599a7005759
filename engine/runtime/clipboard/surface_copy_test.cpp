// Copying a surface's selection: the entries each format hands the host,
// the copy binding without a selection and with clear-on-copy, copy-on-select
// to both clipboards when one of them fails, the renderer woken after the
// clearing, and trailing-space trimming.
#include "engine/runtime/clipboard/surface_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/base/async.h"
#include "engine/base/failing_allocator.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_mouse_clipboard.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::runtime {
namespace {

// Members are built in this order: the surface needs the app, and `s` is only a reference into
// `ts`. The screen is 20 columns by 4 rows.
struct CopySurface : testing::Test {
  TestApp app;
  TestSurface ts{app, 20, 4};
  Surface& s = ts.surface;
  terminal::TerminalStream stream;

  CopySurface() {
    // Parsing below writes through this pointer, so it is set before the first slice.
    stream.handler.terminal = &ts.t.terminal;
    // Row 0 takes columns 0 to 11: "bold" in 0-3, a space, "text" in 5-8, then three written
    // spaces in 9-11.
    stream_next_slice(stream, "\x1b[1mbold\x1b[0m text   \r\nnext");
  }
  ~CopySurface() override { stream_terminal_deinit(stream); }

  // value() throws for a position outside the pages, so a wrong coordinate ends the test at once.
  terminal::Pin pin(uint16_t x, uint32_t y) {
    return terminal::page_list_pin(ts.t.terminal.active->pages, {.x = x, .y = y}).value();
  }
  // The first row through its trailing spaces.
  terminal::Selection first_row() { return terminal::selection_untracked(pin(0, 0), pin(11, 0), false); }
  // A failed ASSERT returns from this helper only; the calling test carries on.
  void select_first_row() { ASSERT_TRUE(surface_set_selection(s, first_row())); }
};

// The order of `mimes` matters: the mixed format must offer plain text before HTML.
TEST_F(CopySurface, EachFormatHandsOverItsEntriesInOrder) {
  struct Case {
    input::CopyFormat format;
    std::vector<std::string> mimes;
    std::string_view first_contains;
  };
  const Case cases[] = {
      {input::CopyFormat::plain, {"text/plain"}, "bold text"},
      {input::CopyFormat::vt, {"text/plain"}, "\x1b["},
      {input::CopyFormat::html, {"text/html"}, "<"},
      {input::CopyFormat::mixed, {"text/plain", "text/html"}, "bold text"},
  };
  static constexpr plinket_clipboard_e kStandard[] = {PLINKET_CLIPBOARD_STANDARD};
  for (const Case& c : cases) {
    // Without this, writes of the previous format would be counted for the next one.
    app.host.writes.clear();
    ASSERT_TRUE(surface_copy_selection_to_clipboard(s, first_row(), kStandard, c.format));
    std::vector<std::string> mimes;
    for (const RecordedWrite& write : app.host.writes) mimes.push_back(write.mime);
    EXPECT_EQ(mimes, c.mimes) << int(c.format);
    // Stops the test before writes[0] is read from an empty list.
    ASSERT_FALSE(app.host.writes.empty());
    EXPECT_NE(app.host.writes[0].data.find(c.first_contains), std::string::npos) << app.host.writes[0].data;
    // The selected text includes bold cells, so a plain copy that leaked styling would show an
    // escape byte here.
    if (c.format == input::CopyFormat::plain) {
      EXPECT_EQ(app.host.writes[0].data.find('\x1b'), std::string::npos);
    }
  }
}

TEST_F(CopySurface, TheCopyBindingNeedsASelectionAndMayClearIt) {
  // Two layers: the Result holds an error or a value, and the value says whether the action was
  // performed. No selection is a false, not an error.
  auto nothing = surface_copy_to_clipboard(s, input::CopyFormat::plain);
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
  EXPECT_TRUE(app.host.writes.empty());

  // The first round leaves its selection in place, the second sets it again and must lose it.
  for (bool clear : {false, true}) {
    ts.config.selection_clear_on_copy = clear;
    select_first_row();
    auto copied = surface_copy_to_clipboard(s, input::CopyFormat::plain);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(*copied);
    EXPECT_EQ(ts.t.terminal.active->selection.has_value(), !clear);
  }
  // One plain entry from each round; the call without a selection added none.
  EXPECT_EQ(app.host.writes.size(), 2u);
}

TEST_F(CopySurface, ClearingAfterACopyWakesTheRendererAndLogsAFailedWakeUp) {
  ts.config.selection_clear_on_copy = true;
  Async wakeup;
  ASSERT_TRUE(async_init(&wakeup));
  s.renderer_wakeup = &wakeup;
  select_first_row();
  EXPECT_EQ(capture_log([&] { ASSERT_TRUE(surface_copy_to_clipboard(s, input::CopyFormat::plain)); }), "");
  // Reading the descriptor yields an 8-byte counter; 1 means that the selecting and the copy
  // together signalled once.
  uint64_t count = 0;
  EXPECT_EQ(read(async_fd(&wakeup), &count, sizeof count), ssize_t(sizeof count));
  EXPECT_EQ(count, 1u);
  // The surface keeps its pointer to the released Async, which is the state the second copy has to
  // cope with.
  async_deinit(&wakeup);
  // A renderer already gone: the selection is cleared, the wake-up is not.
  select_first_row();
  EXPECT_EQ(capture_log([&] { ASSERT_TRUE(surface_copy_to_clipboard(s, input::CopyFormat::plain)); }),
            "warning(surface): failed to queue render after clear selection err=error.AsyncReleased\n");
  EXPECT_FALSE(ts.t.terminal.active->selection.has_value());
  // `wakeup` is local to this test while the surface belongs to the fixture, so the pointer is
  // dropped before the Async goes out of scope.
  s.renderer_wakeup = nullptr;
}

// Each clipboard gets the plain and the HTML entry, all of the standard one's before the selection
// one's, and the selection stays.
TEST_F(CopySurface, CopyOnSelectBothWritesStandardFirstAndSurvivesItsFailure) {
  ts.config.copy_on_select = CopyOnSelect::both;
  select_first_row();
  ASSERT_TRUE(surface_mouse_copy_on_select(s));
  std::vector<std::pair<int, std::string>> written;
  for (const RecordedWrite& write : app.host.writes) written.emplace_back(write.clipboard, write.mime);
  EXPECT_EQ(written, (std::vector<std::pair<int, std::string>>{{PLINKET_CLIPBOARD_STANDARD, "text/plain"},
                                                                {PLINKET_CLIPBOARD_STANDARD, "text/html"},
                                                                {PLINKET_CLIPBOARD_SELECTION, "text/plain"},
                                                                {PLINKET_CLIPBOARD_SELECTION, "text/html"}}));
  EXPECT_TRUE(ts.t.terminal.active->selection.has_value());

  app.host.writes.clear();
  // Only allocation 0 fails, which is the one for the standard clipboard's entries. The selection
  // clipboard's allocation comes later and succeeds, leaving two of the four writes.
  FailingAllocator failing{.fail_index = 0, .fail_all_after = false};
  s.app_allocator = failing.allocator();
  std::string log = capture_log([&] { ASSERT_TRUE(surface_mouse_copy_on_select(s)); });
  // `failing` dies with this test, so the surface gets the app's allocator back before the fixture
  // is torn down.
  s.app_allocator = app.app().allocator;
  EXPECT_NE(log.find("error(surface): error setting clipboard string clipboard=.standard err=error.OutOfMemory"),
            std::string::npos)
      << log;
  ASSERT_EQ(app.host.writes.size(), 2u);
  EXPECT_EQ(app.host.writes[0].clipboard, PLINKET_CLIPBOARD_SELECTION);
}

TEST_F(CopySurface, TrailingSpacesGoOnlyWhenTrimming) {
  static constexpr plinket_clipboard_e kStandard[] = {PLINKET_CLIPBOARD_STANDARD};
  for (bool trim : {true, false}) {
    ts.config.clipboard_trim_trailing_spaces = trim;
    app.host.writes.clear();
    ASSERT_TRUE(surface_copy_selection_to_clipboard(s, first_row(), kStandard, input::CopyFormat::plain));
    ASSERT_EQ(app.host.writes.size(), 1u);
    // The selection spans 12 cells: 9 of "bold text" and 3 spaces, which stay only when trimming
    // is off.
    EXPECT_EQ(app.host.writes[0].data, trim ? "bold text" : "bold text   ");
  }
}

}  // namespace
}  // namespace plinket::runtime
