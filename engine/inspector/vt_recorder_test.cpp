/*
 * Feeds byte strings to the recorder and compares the ring with expected numbers, kinds and
 * descriptions. The numbers matter as much as the texts, since a gap shows an action that was
 * counted but not kept. Most tests go through the shared fixture; the last one builds its own
 * inspector over an allocator that can be made to fail, while its terminal uses the ordinary heap.
 */
#include "engine/inspector/vt_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/inspector/inspector_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::inspector {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using K = VtEventKind;
using terminal::ParserActionTag;

using VtRecorderTest = InspectorFixture;

TEST_F(VtRecorderTest, RecordsActionsMetOutsideGround) {
  struct Case {
    std::string_view bytes;
    std::vector<RecordedEvent> events;
  };
  // Text and controls in ground give no event. Inside a CSI, a backspace is recorded as 1 and the
  // sequence still completes as 2, while 0x18 is expected as an event right after the bracket but
  // not after a digit. In the DCS case `.final = 113` is the letter q; "#" and "0" use up 2 and 3,
  // so the unhook is 4. The APC payload "Gf=1" uses up 2 to 5, so its end is 6.
  const Case cases[] = {
      {"\x1b[31m", {{1, K::csi, "31 m"}}},
      {"plain text\r\n", {}},
      {"\x1b[\x18", {{1, K::execute, "? (0x18)"}}},
      {"\x1b[1\x18", {}},
      {"\x1b[\x08m", {{1, K::execute, "BS"}, {2, K::csi, "m"}}},
      {"\x1b[\x85", {{1, K::execute, "? (0x85)"}}},
      {"\x1b[\x1a", {{1, K::execute, "? (0x1A)"}}},
      {"\x1b[38:2:255:0:0m", {{1, K::csi, "38;2;255;0;0 m"}}},
      {"\x1b[>c", {{1, K::csi, ">  c"}}},
      {"\x1b[?1049h", {{1, K::csi, "? 1049 h"}}},
      {"\x1b(B", {{1, K::esc, "( B"}}},
      {"\x1b]2;my title\x07", {{1, K::osc, "change_window_title "}}},
      {"\x1bPq#0\x1b\\",
       {{1, K::dcs, "terminal.Parser.Action{ .dcs_hook = .{ .intermediates = { ... }, .params = { ... }, .final = 113 } }"},
        {4, K::dcs, "terminal.Parser.Action{ .dcs_unhook = void }"},
        {5, K::esc, "\\"}}},
      {"\x1b_Gf=1\x1b\\",
       {{1, K::apc, "terminal.Parser.Action{ .apc_start = void }"},
        {6, K::apc, "terminal.Parser.Action{ .apc_end = void }"},
        {7, K::esc, "\\"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    // Clearing the ring does not touch the counter, so both are reset; otherwise the numbers would
    // run on from the previous case.
    vt_ring_clear(inspector->vt_events);
    inspector->next_seq = 1;
    feed(c.bytes);
    EXPECT_EQ(events(), c.events);
  }
}

TEST_F(VtRecorderTest, OscDetailsGoToTheMetadata) {
  feed("\x1b]2;my title\x07\x1b]8;;https://example.com\x1b\\");
  // The first OSC ends with BEL and gives one event. The second ends with ESC and a backslash, and
  // that backslash arrives as an esc event of its own, which makes three.
  ASSERT_EQ(inspector->vt_events.head, 3u);
  EXPECT_EQ(vt_metadata_get(event(0).metadata, "data"), "my title");
  // The link was sent without an id, yet the key is present with a placeholder, hence two entries
  // below.
  EXPECT_EQ(vt_metadata_get(event(1).metadata, "id"), "(unset)");
  EXPECT_EQ(vt_metadata_get(event(1).metadata, "uri"), "https://example.com");
  EXPECT_EQ(event(1).metadata.len, 2u);
}

TEST_F(VtRecorderTest, SkippedActionsStillTakeTheirNumber) {
  inspector_set_kind_excluded(*inspector, ParserActionTag::csi_dispatch, true);
  // The literal is split because a hex escape takes every hex digit that follows it, so a joined
  // "\x1b7" would be read as one escape. The excluded CSI uses number 1.
  feed("\x1b[m\x1b" "7");
  EXPECT_THAT(events(), ElementsAre(RecordedEvent{2, K::esc, "7"}));

  inspector_set_kind_excluded(*inspector, ParserActionTag::csi_dispatch, false);
  inspector->paused = true;
  // Both sequences are dropped during the pause but take 3 and 4, so the next one recorded is 5.
  feed("\x1b[A\x1b[B");
  inspector->paused = false;
  feed("\x1b[C");
  EXPECT_THAT(events(), ElementsAre(RecordedEvent{2, K::esc, "7"}, RecordedEvent{5, K::csi, "C"}));
}

TEST_F(VtRecorderTest, TextFilterMatchesDescriptionsAndMetadata) {
  inspector->text_filter.InputBuf[0] = '\0';
  std::snprintf(inspector->text_filter.InputBuf, sizeof inspector->text_filter.InputBuf, "payload");
  // Build parses InputBuf into the terms that are matched, so it has to follow each change of the
  // text.
  inspector->text_filter.Build();
  // OSC 99's description holds no "payload"; its metadata key does.
  feed("\x1b]99;;hello\x1b\\\x1b[31m");
  // The OSC, its closing backslash and the CSI are numbered 1, 2 and 3; the filter drops the last
  // two, and the next action is therefore 4.
  EXPECT_THAT(events(), ElementsAre(RecordedEvent{1, K::osc, "kitty_desktop_notification "}));

  // A filter of exclusions only lets through any text that lacks the excluded word.
  std::snprintf(inspector->text_filter.InputBuf, sizeof inspector->text_filter.InputBuf, "-neverthere");
  inspector->text_filter.Build();
  feed("\x1b[31m");
  EXPECT_EQ(events().back(), (RecordedEvent{4, K::csi, "31 m"}));
}

TEST_F(VtRecorderTest, RingGrowsToAHundredThenOverwritesTheOldest) {
  // One event more than the ring holds: number 1 is overwritten, leaving 2 at index 0 and 101 at
  // index 99.
  for (int i = 0; i < 101; ++i) feed("\x1b[m");
  EXPECT_EQ(inspector->vt_events.capacity, kVtRingMax);
  EXPECT_EQ(circular_buffer_count(inspector->vt_events), 100u);
  EXPECT_EQ(event(0).seq, 2u);
  EXPECT_EQ(event(99).seq, 101u);
}

TEST_F(VtRecorderTest, EventKeepsTheCursorAndItsLinkText) {
  terminal.active->cursor.x = 5;
  terminal.active->cursor.y = 2;
  terminal.active->cursor.pending_wrap = true;
  terminal.scroll_region = {.top = 1, .bottom = 20, .left = 0, .right = 79};
  // The sequence serves only to trigger an event, which copies the cursor and region set above.
  feed("\x1b[m");
  EXPECT_EQ(event(0).cursor.x, 5);
  EXPECT_EQ(event(0).cursor.y, 2);
  EXPECT_TRUE(event(0).cursor.pending_wrap);
  EXPECT_EQ(event(0).cursor.page_pin, nullptr);
  // No link is set on this cursor, so the optional text stays empty.
  EXPECT_FALSE(event(0).cursor_hyperlink_uri);
  EXPECT_EQ(event(0).scroll_region.bottom, 20);
}

TEST_F(VtRecorderTest, AnUnboundRecorderDropsActionsWithoutNumbering) {
  inspector->recording.handler.binding = {};
  // Writes to the stream directly, since vt_recorder_feed would bind the recorder again.
  for (char byte : std::string_view("\x1b[31m\x1b" "7")) terminal::stream_next_byte(inspector->recording, uint8_t(byte));
  EXPECT_EQ(inspector->next_seq, 1u);
  EXPECT_TRUE(events().empty());
}

TEST(VtRecorderAllocationTest, AFailedEventIsLostAndLoggedAndRecordingGoesOn) {
  FailingAllocator failing;
  terminal::TerminalOptions options;
  options.cols = 10;
  options.rows = 4;
  Allocator heap = c_allocator();
  terminal::Terminal terminal = *terminal::terminal_init_from_options(heap, heap, options);
  Inspector* inspector = *inspector_create(failing.allocator());
  // The number of allocations made so far is the index of the next one. With fail_all_after off
  // only that one fails, so the first sequence loses its event and the second is recorded.
  failing.fail_index = failing.allocations;
  failing.fail_all_after = false;
  std::string log = termio::capture_log([&] {
    for (char byte : std::string_view("\x1b[1m\x1b[2m")) vt_recorder_feed(inspector, terminal, uint8_t(byte));
  });
  EXPECT_THAT(log, HasSubstr("warning(stream): error handling action manually err=OutOfMemory action="
                             "terminal.Parser.Action{ .csi_dispatch = .{ .intermediates = { ... }, .params = { "
                             "... }, .params_sep = .{ ... }, .final = 109 } }"));
  ASSERT_EQ(circular_buffer_count(inspector->vt_events), 1u);
  // The lost event had already taken number 1.
  EXPECT_EQ(circular_buffer_at(inspector->vt_events, 0).seq, 2u);
  inspector_free(inspector);
  terminal::terminal_deinit(terminal, heap);
  // Nothing may remain, neither from the abandoned event nor from the stored one.
  EXPECT_EQ(failing.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::inspector
