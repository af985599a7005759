/*
 * Runs scroll requests against page lists that show 24 rows and checks the resulting kind, pin,
 * row offset and bookkeeping. Small builders make the requests, and viewport_row turns the
 * viewport's top left into a screen row, so that kinds top, pin and active compare as plain
 * numbers. A new list has as many rows as it shows, so where history is kept the active area
 * starts at screen row n after grow(n); the expected rows follow from that.
 */
#include "engine/terminal/page/page_list_viewport.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/page_list_test_util.h"

namespace plinket::terminal {
namespace page_list_viewport_test {

PageListScroll delta(int64_t n) { return PageListScroll{.kind = ScrollKind::delta_rows, .delta = n}; }
PageListScroll to_row(uint64_t r) { return PageListScroll{.kind = ScrollKind::row, .row = r}; }
PageListScroll prompts(int64_t n) { return PageListScroll{.kind = ScrollKind::delta_prompts, .delta = n}; }

// The screen row the viewport starts at.
uint32_t viewport_row(const PageList& list) {
  return page_list_point_from_pin(list, PointTag::screen, page_list_get_top_left(list, PointTag::viewport))
      ->y;
}

TEST(ViewportScroll, OneRowUp) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  // No row lies above the active area yet, so the upward move has nowhere to go.
  page_list_scroll(list, delta(-1));
  EXPECT_EQ(list.viewport_kind, ViewportKind::active);

  // Makes 124 rows with the active area at 100, so one row up is 99.
  f.grow(100);
  page_list_scroll(list, delta(-1));
  EXPECT_EQ(list.viewport_kind, ViewportKind::pin);
  EXPECT_EQ(*list.viewport_pin, pin_at(list, PointTag::screen, 99));
  // The pin was found by walking up from the active area, which does not tell its distance from
  // the top.
  EXPECT_FALSE(list.viewport_row_offset_valid);
}

TEST(ViewportScroll, RequestsClampToTopAndActive) {
  struct Case {
    std::vector<PageListScroll> requests;
    ViewportKind kind;
    uint32_t row;  // first screen row shown
  };
  // The list has 700 rows and its active area starts at 676. Going 10 up reaches 666, so 11 down
  // passes 676 and clamps; 676 up lands on row 0 and gives kind top, not a pin there.
  const Case cases[] = {
      {{to_row(0)}, ViewportKind::top, 0},
      {{to_row(700 - 24)}, ViewportKind::active, 676},
      {{to_row(675)}, ViewportKind::pin, 675},
      {{to_row(600)}, ViewportKind::pin, 600},  // walked back from the end
      {{delta(-10), delta(11)}, ViewportKind::active, 676},
      {{delta(-10), delta(-1000)}, ViewportKind::top, 0},
      {{PageListScroll{.kind = ScrollKind::top}, delta(5)}, ViewportKind::pin, 5},
      {{PageListScroll{.kind = ScrollKind::top}, delta(-5)}, ViewportKind::top, 0},
      {{delta(-676)}, ViewportKind::top, 0},
      {{to_row(100), PageListScroll{.kind = ScrollKind::active}}, ViewportKind::active, 676},
  };
  for (const Case& c : cases) {
    // Each case gets its own list, since a pin or a valid offset left by another case would change
    // the path a request takes.
    TestPageList f({.cols = 80, .rows = 24});
    f.grow(700 - 24);
    for (const PageListScroll& request : c.requests) page_list_scroll(f.list, request);
    EXPECT_EQ(f.list.viewport_kind, c.kind) << c.row;
    EXPECT_EQ(viewport_row(f.list), c.row);
  }
}

TEST(ViewportScroll, ASecondRowRequestLandsWhereAFreshOneDoes) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(1500);
  // From row 100 these are moves of +300, -70 and +1100 by the offset. Measured afresh in a list
  // of 1524 rows, 400 and 30 are walked from the top and 1200 from the end.
  for (uint64_t second : {uint64_t{400}, uint64_t{30}, uint64_t{1200}}) {
    page_list_scroll(list, to_row(100));
    ASSERT_TRUE(list.viewport_row_offset_valid);
    page_list_scroll(list, to_row(second));
    Pin relative = *list.viewport_pin;
    EXPECT_EQ(list.viewport_row_offset, second);
    // Leaving kind pin and clearing the flag each rule out the move by offset, so the next request
    // has to walk from an end of the list.
    page_list_scroll(list, PageListScroll{.kind = ScrollKind::active});
    list.viewport_row_offset_valid = false;
    page_list_scroll(list, to_row(second));
    EXPECT_EQ(*list.viewport_pin, relative) << second;
    EXPECT_EQ(viewport_row(list), second);
  }
}

TEST(ViewportScroll, WithoutHistoryEveryRequestStaysActive) {
  TestPageList f({.cols = 80, .rows = 24, .max_bytes = 0});
  PageList& list = f.list;
  f.grow(300);
  uint64_t changes = list.change_count;
  for (PageListScroll request :
       {PageListScroll{.kind = ScrollKind::top}, to_row(3), delta(-2), prompts(-1)}) {
    page_list_scroll(list, request);
    EXPECT_EQ(list.viewport_kind, ViewportKind::active);
  }
  // The return for max_bytes 0 comes before the counting, so four requests leave the count as it
  // was.
  EXPECT_EQ(list.change_count, changes);
}

TEST(ViewportScroll, EveryRequestCountsAChangeAndRestartsCompression) {
  TestPageList f({.cols = 80, .rows = 24});
  f.list.compression =
      CompressionProgress{.resume_serial = 3, .serial_bound = 9, .sweep_status = 2, .has_resume = true};
  // Starts at the mask so that a single counted change wraps to 0. The downward delta moves
  // nothing while the viewport is active, yet it must count.
  f.list.change_count = kChangeCountMask;
  page_list_scroll(f.list, delta(3));
  EXPECT_EQ(f.list.change_count, 0u);
  EXPECT_FALSE(f.list.compression.has_resume);
  EXPECT_EQ(f.list.compression.sweep_status, 0u);
}

TEST(ViewportScroll, ByPrompts) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(100);
  page_list_scroll(list, prompts(-1));
  EXPECT_EQ(list.viewport_kind, ViewportKind::active);  // no marks: nothing moves

  auto mark = [&](uint32_t y, SemanticPrompt m) {
    Pin row = pin_at(list, PointTag::screen, y);
    page_row(page_node_page(*row.node), row.y).semantic_prompt = m;
  };
  // Each prompt takes two rows, the second a continuation. The active area starts at row 100, so
  // only the prompt at 110 lies inside it.
  for (uint32_t y : {10u, 40u, 70u, 110u}) {
    mark(y, SemanticPrompt::prompt);
    mark(y + 1, SemanticPrompt::prompt_continuation);
  }
  // The search goes up from row 99, so it meets 70 and then 40; the prompt at 110 is below its
  // start.
  page_list_scroll(list, prompts(-2));
  EXPECT_EQ(viewport_row(list), 40u);
  page_list_scroll(list, prompts(-5));  // fewer prompts above: the last one found
  EXPECT_EQ(viewport_row(list), 10u);
  // The viewport stands on the prompt at 10, so its continuation row 11 is skipped before the
  // search goes down.
  page_list_scroll(list, prompts(1));
  EXPECT_EQ(viewport_row(list), 40u);
  page_list_scroll(list, prompts(2));  // the prompt at 110 is in the active area
  EXPECT_EQ(list.viewport_kind, ViewportKind::active);
}

TEST(ViewportScroll, ScreenRequestsMapOntoPageListRequests) {
  struct Case {
    ScreenScroll request;
    ScrollKind kind;
  };
  for (const Case& c : {Case{{ScreenScrollTag::top, 0}, ScrollKind::top},
                        Case{{ScreenScrollTag::bottom, 0}, ScrollKind::active},
                        Case{{ScreenScrollTag::delta_row, static_cast<uint64_t>(-3)}, ScrollKind::delta_rows},
                        Case{{ScreenScrollTag::row, 12}, ScrollKind::row},
                        Case{{ScreenScrollTag::delta_prompt, 2}, ScrollKind::delta_prompts}}) {
    EXPECT_EQ(viewport_scroll_request(c.request).kind, c.kind);
  }
  // The unsigned value carries -3 as 2^64 - 3, and the mapping must give the sign back.
  EXPECT_EQ(viewport_scroll_request({ScreenScrollTag::delta_row, static_cast<uint64_t>(-3)}).delta, -3);
  EXPECT_EQ(viewport_scroll_request({ScreenScrollTag::row, 12}).row, 12u);
}

}  // namespace page_list_viewport_test
}  // namespace plinket::terminal
