/*
 * Checks mode changes and mode reports, first by calling the functions directly on a recording
 * handler and then by feeding the same requests as bytes. Replies gather in the handler's list and
 * take hands over what has arrived since the last check, so the order of sets and takes within a
 * test matters. The direct tests look at flags, margins, cursor and callbacks; the byte tests add
 * parsing, several modes in one sequence and a pass over a table of modes. The last test makes a
 * screen switch run out of memory.
 */
#include "engine/terminal/stream_terminal_modes.h"

#include <gtest/gtest.h>

#include "engine/terminal/screen/modes_test_util.h"
#include "engine/terminal/stream_terminal_reports_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_modes_test {

// A failed ASSERT returns from this helper and not from the calling test, which records the
// failure and carries on.
void set(RecordingHandler& r, Mode mode, bool value) {
  ASSERT_TRUE(stream_terminal_apply_mode(r.handler, mode, value));
}

// Uses the variant that returns its error, so a failure shows up in the test and not in the log.
void restore(RecordingHandler& r, Mode mode) { ASSERT_TRUE(stream_terminal_apply_restored_mode(r.handler, mode)); }

TEST(StreamTerminalModes, RequestModeReplies) {
  RecordingHandler r(80, 24);
  struct Case {
    uint16_t number;
    bool ansi;
    std::string_view reply;
  };
  // Number, ANSI or private, and the expected reply. The pairs 117 private and 117 ANSI show that
  // the same number can answer differently, and 65535 gives the longest reply, which must fit the
  // encoder's buffer.
  const Case cases[] = {
      {7, false, "\x1b[?7;1$y"},          {4, true, "\x1b[4;2$y"},           {12, true, "\x1b[12;1$y"},
      {1, true, "\x1b[1;4$y"},            {19, true, "\x1b[19;4$y"},         {117, false, "\x1b[?117;4$y"},
      {117, true, "\x1b[117;0$y"},        {9999, false, "\x1b[?9999;0$y"},   {3, true, "\x1b[3;0$y"},
      {65535, false, "\x1b[?65535;0$y"},  {40000, true, "\x1b[40000;0$y"},   {5522, false, "\x1b[?5522;0$y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Known modes and bare numbers have separate entry points, so the lookup picks the one that
    // fits the case.
    if (std::optional<Mode> mode = mode_from_int(c.number, c.ansi)) {
      stream_terminal_request_mode(r.handler, *mode);
    } else {
      stream_terminal_request_mode_unknown(r.handler, c.number, c.ansi);
    }
    EXPECT_EQ(r.take(), c.reply);
  }
}

TEST(StreamTerminalModes, PasteEventsAreReportedOnlyWithAClipboardReader) {
  RecordingHandler r(80, 24);
  set(r, Mode::kitty_paste_events, true);
  stream_terminal_request_mode(r.handler, Mode::kitty_paste_events);
  EXPECT_EQ(r.take(), "\x1b[?5522;0$y");
  // The reader does nothing; its presence alone turns the answer from 0 to 1, with the mode
  // untouched in between.
  r.handler.callbacks.clipboard_read = [](StreamTerminalHandler&, const ClipboardReadRequest&) {};
  stream_terminal_request_mode(r.handler, Mode::kitty_paste_events);
  EXPECT_EQ(r.take(), "\x1b[?5522;1$y");
}

TEST(StreamTerminalModes, NoWriteCallbackSendsNothing) {
  RecordingHandler r(80, 24);
  r.handler.callbacks.write = nullptr;
  // Covers both ways to a reply: a query, and a report sent as the effect of setting a mode.
  stream_terminal_request_mode(r.handler, Mode::wraparound);
  set(r, Mode::report_visibility, true);
  EXPECT_TRUE(r.replies.empty());
}

TEST(StreamTerminalModes, SynchronizedOutputCallsBackOnlyOnAChange) {
  RecordingHandler r(80, 24);
  r.record_synchronized_output();
  set(r, Mode::synchronized_output, true);
  set(r, Mode::synchronized_output, true);
  set(r, Mode::synchronized_output, false);
  // Three calls, two entries: the second set finds the mode already on.
  EXPECT_EQ(r.synchronized, (std::vector<bool>{true, false}));

  // Restoring the saved (reset) value while set ends it once; restoring
  // again changes nothing.
  set(r, Mode::synchronized_output, true);
  // Drops the entry made by setting the mode again, leaving the list to the two restores.
  r.synchronized.clear();
  restore(r, Mode::synchronized_output);
  restore(r, Mode::synchronized_output);
  EXPECT_EQ(r.synchronized, (std::vector<bool>{false}));
  EXPECT_FALSE(modes_get(r.terminal().modes, Mode::synchronized_output));
}

TEST(StreamTerminalModes, MouseEventModeAndFormat) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  set(r, Mode::mouse_event_any, true);
  EXPECT_EQ(t.flags.mouse_event, 4u);
  set(r, Mode::mouse_event_normal, false);
  // Normal tracking was not the mode in force, yet resetting it clears the shared field. The bit
  // of the any-event mode is left as it was, so field and bits can disagree.
  EXPECT_EQ(t.flags.mouse_event, 0u);
  EXPECT_TRUE(modes_get(t.modes, Mode::mouse_event_any));
  set(r, Mode::mouse_event_x10, true);
  EXPECT_EQ(t.flags.mouse_event, 1u);
  set(r, Mode::mouse_event_button, true);
  EXPECT_EQ(t.flags.mouse_event, 3u);

  set(r, Mode::mouse_format_sgr, true);
  EXPECT_EQ(t.flags.mouse_format, 2u);
  set(r, Mode::mouse_format_urxvt, false);
  // Same rule for the format: resetting urxvt drops the SGR format chosen just before.
  EXPECT_EQ(t.flags.mouse_format, 0u);
  set(r, Mode::mouse_format_sgr_pixels, true);
  EXPECT_EQ(t.flags.mouse_format, 4u);
  set(r, Mode::mouse_format_utf8, true);
  EXPECT_EQ(t.flags.mouse_format, 1u);
}

TEST(StreamTerminalModes, RestoreRunsTheEffectAgain) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  set(r, Mode::mouse_event_normal, true);
  modes_save(t.modes, Mode::mouse_event_normal);
  set(r, Mode::mouse_event_any, true);
  restore(r, Mode::mouse_event_normal);
  // The any-event mode had put 4 in the field. It returns to 2 because restoring runs the effect;
  // restoring the bit alone would leave 4.
  EXPECT_EQ(t.flags.mouse_event, 2u);

  // Saved reset: restoring a mode that is reset still reports nothing.
  restore(r, Mode::report_visibility);
  EXPECT_TRUE(r.replies.empty());
  // Written straight into the mode state, which sends nothing, so the one reply below comes from
  // the restore.
  modes_set(t.modes, Mode::report_visibility, true);
  modes_save(t.modes, Mode::report_visibility);
  restore(r, Mode::report_visibility);
  EXPECT_EQ(r.take(), "\x1b[?999;1n");
}

TEST(StreamTerminalModes, ReverseColorsMarksTheRenderStateOnAChange) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  set(r, Mode::reverse_colors, false);
  EXPECT_EQ(t.flags.dirty_reverse_colors, 0u);
  set(r, Mode::reverse_colors, true);
  EXPECT_EQ(t.flags.dirty_reverse_colors, 1u);
  // Cleared by hand so that the next set, which changes nothing, can be seen to leave it at 0.
  t.flags.dirty_reverse_colors = 0;
  set(r, Mode::reverse_colors, true);
  EXPECT_EQ(t.flags.dirty_reverse_colors, 0u);
}

TEST(StreamTerminalModes, DeccolmNeedsMode40) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  probe_run(t, {op_print(U"abc")});
  set(r, Mode::column_132, true);
  // Mode 40 has not been set, so the request is refused and the bit is taken back. Text and cursor
  // stay too, whereas an accepted switch clears the screen and homes the cursor.
  EXPECT_FALSE(modes_get(t.modes, Mode::column_132));
  EXPECT_EQ(t.cols, 80);
  ProbeState state = probe_state(t);
  EXPECT_EQ(state.rows[0], "abc||111");
  EXPECT_EQ(state.cursor, "3,0");
}

TEST(StreamTerminalModes, OriginHomesTheCursor) {
  RecordingHandler r(20, 10);
  Terminal& t = r.terminal();
  t.scroll_region = ScrollRegion{.top = 2, .bottom = 7, .left = 3, .right = 15};
  probe_run(t, {op_cursor(9, 5)});
  // Forced on so that homing starts with a wrap pending.
  t.active->cursor.pending_wrap = true;
  set(r, Mode::origin, true);
  EXPECT_EQ(probe_state(t).cursor, "3,2");
  probe_run(t, {op_cursor(9, 5)});
  set(r, Mode::origin, false);
  // The margins are still in place, but with origin off home is the screen's corner.
  EXPECT_EQ(probe_state(t).cursor, "0,0");
}

TEST(StreamTerminalModes, ResettingLeftRightMarginModeResetsTheMargins) {
  RecordingHandler r(20, 10);
  Terminal& t = r.terminal();
  set(r, Mode::enable_left_and_right_margin, true);
  t.scroll_region = ScrollRegion{.top = 2, .bottom = 7, .left = 3, .right = 15};
  set(r, Mode::enable_left_and_right_margin, true);
  // Setting the mode a second time must not touch margins that are already in use.
  EXPECT_EQ(t.scroll_region.left, 3);
  set(r, Mode::enable_left_and_right_margin, false);
  EXPECT_EQ(t.scroll_region.left, 0);
  // The last column of 20, counted from zero. The rows of the region, 2 to 7, are not part of this
  // reset.
  EXPECT_EQ(t.scroll_region.right, 19);
  EXPECT_EQ(t.scroll_region.top, 2);
  EXPECT_EQ(t.scroll_region.bottom, 7);
}

TEST(StreamTerminalModes, VisibilityReportOnEverySet) {
  RecordingHandler r(80, 24);
  set(r, Mode::report_visibility, true);
  set(r, Mode::report_visibility, true);
  EXPECT_EQ(r.take(), "\x1b[?999;1n\x1b[?999;1n");
  r.terminal().flags.visible = 0;
  set(r, Mode::report_visibility, true);
  set(r, Mode::report_visibility, false);
  // A single reply for two calls: the set reports the hidden state as 2, and the reset says
  // nothing.
  EXPECT_EQ(r.take(), "\x1b[?999;2n");
}

TEST(StreamTerminalModes, InBandSizeReportOnEverySet) {
  RecordingHandler r(80, 24);
  set(r, Mode::in_band_size_reports, true);
  EXPECT_TRUE(r.replies.empty()) << "no size callback";
  r.answer_size();
  set(r, Mode::in_band_size_reports, true);
  EXPECT_TRUE(r.replies.empty()) << "the callback knows no size";
  r.size = TerminalSize{.cell_width_px = 8, .cell_height_px = 16, .rows = 24, .columns = 80};
  set(r, Mode::in_band_size_reports, true);
  set(r, Mode::in_band_size_reports, true);
  set(r, Mode::in_band_size_reports, false);
  // Rows and columns come first, then pixels: 24 rows of 16 make 384 high and 80 columns of 8 make
  // 640 wide. Two sets give two reports and the reset none.
  EXPECT_EQ(r.take(), "\x1b[48;24;80;384;640t\x1b[48;24;80;384;640t");
}

// Every mode set, queried, reset and queried again, as bytes. DECCOLM stays
// reset without mode 40, and paste events are unknown to a host that cannot
// read the clipboard.
TEST(StreamTerminalModes, ConformanceOfEveryMode) {
  // One handler serves the whole table, so a mode that failed to reset would carry its effect into
  // the next entry.
  RecordingHandler r(80, 24);
  for (const ExpectedMode& m : kExpectedModes) {
    const std::string sequence = (m.ansi ? "\x1b[" : "\x1b[?") + std::to_string(m.number);
    // Leaves out the ESC byte to keep the trace printable.
    SCOPED_TRACE(sequence.substr(1));
    char when_set = '1';
    char when_reset = '2';
    if (!m.ansi && m.number == 3) when_set = '2';
    if (!m.ansi && m.number == 5522) when_set = when_reset = '0';
    r.feed(sequence + "h" + sequence + "$p" + sequence + "l" + sequence + "$p");
    std::string replies;
    for (const std::string& reply : r.replies) {
      // Setting some modes sends reports of its own, such as visibility. Keeping what ends in $y
      // leaves the answers to the two queries.
      if (reply.ends_with("$y")) replies += reply;
    }
    r.replies.clear();
    EXPECT_EQ(replies, sequence + ";" + when_set + "$y" + sequence + ";" + when_reset + "$y");
  }
  // The alternate screen modes were entered and left again during the loop, so the primary must be
  // active at the end.
  EXPECT_EQ(r.terminal().active, r.terminal().screens.primary);
}

TEST(StreamTerminalModes, RequestModeFromBytes) {
  struct Case {
    std::string_view input;
    std::string_view reply;
  };
  const Case cases[] = {
      {"\x1b[?7$p", "\x1b[?7;1$y"},       {"\x1b[4$p", "\x1b[4;2$y"},         {"\x1b[1$p", "\x1b[1;4$y"},
      {"\x1b[?117$p", "\x1b[?117;4$y"},   {"\x1b[?9999$p", "\x1b[?9999;0$y"}, {"\x1b[?5522$p", "\x1b[?5522;0$y"},
      {"\x1b[?2004h\x1b[?2004$p", "\x1b[?2004;1$y"},
  };
  for (const Case& c : cases) {
    // Escapes the control bytes, which would otherwise reach the test output raw.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    // Made anew for each case, so a mode set by one input cannot change the answer to another.
    RecordingHandler r(80, 24);
    r.feed(c.input);
    EXPECT_EQ(r.take(), c.reply);
  }
}

TEST(StreamTerminalModes, EffectsFromBytes) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  r.record_synchronized_output();
  r.feed("\x1b[?2026h\x1b[?2026h");
  EXPECT_EQ(r.synchronized, (std::vector<bool>{true}));

  r.feed("\x1b[?1003h\x1b[?1000l");
  EXPECT_EQ(t.flags.mouse_event, 0u);
  EXPECT_TRUE(modes_get(t.modes, Mode::mouse_event_any));
  r.feed("\x1b[?1006h\x1b[?1015l");
  EXPECT_EQ(t.flags.mouse_format, 0u);

  // XTSAVE and XTRESTORE take several modes at once.
  r.feed("\x1b[?7;25s\x1b[?7;25l\x1b[?7;25r");
  // Both modes were on when saved and were then reset together, so finding both on shows that save
  // and restore handled the whole list.
  EXPECT_TRUE(modes_get(t.modes, Mode::wraparound));
  EXPECT_TRUE(modes_get(t.modes, Mode::cursor_visible));
}

TEST(StreamTerminalModes, DeccolmFromBytes) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  r.feed("abc\x1b[5;7H\x1b[?3h");
  EXPECT_EQ(t.cols, 80);
  EXPECT_FALSE(modes_get(t.modes, Mode::column_132));
  ProbeState state = probe_state(t);
  EXPECT_EQ(state.rows[0], "abc||111");
  // Row 5, column 7 in the sequence is 6,4 here; the refused switch did not home the cursor.
  EXPECT_EQ(state.cursor, "6,4");

  r.feed("\x1b[?40h\x1b[?3h");
  EXPECT_EQ(t.cols, 132);
  EXPECT_EQ(t.rows, 24);
  EXPECT_TRUE(modes_get(t.modes, Mode::column_132));
  state = probe_state(t);
  EXPECT_EQ(state.rows[0], "||");
  // With mode 40 on, the switch goes through, erases the text and homes the cursor.
  EXPECT_EQ(state.cursor, "0,0");

  r.feed("x\x1b[?3l");
  EXPECT_EQ(t.cols, 80);
  // Going back to 80 columns clears the screen as well, so the x is gone.
  EXPECT_EQ(probe_state(t).rows[0], "||");
}

TEST(StreamTerminalModes, SavedAlternateScreenModeRestoresThePrimary) {
  RecordingHandler r(20, 6);
  Terminal& t = r.terminal();
  // The save records mode 1049 as reset while the primary is active. The restore further down
  // therefore acts as a reset and leaves the alternate screen.
  r.feed("main\x1b[3;5H\x1b[?1049s\x1b[?1049h");
  ASSERT_EQ(t.active, t.screens.alternate);
  r.feed("alt\x1b[6;1H");
  r.feed("\x1b[?1049r");
  EXPECT_EQ(t.active, t.screens.primary);
  EXPECT_FALSE(modes_get(t.modes, Mode::alt_screen_save_cursor_clear_enter));
  ProbeState state = probe_state(t);
  EXPECT_EQ(state.rows[0], "main||1111");
  // Entering saved the cursor at 4,2, and leaving brings it back from the last row where the
  // alternate screen had put it.
  EXPECT_EQ(state.cursor, "4,2");
}

TEST(StreamTerminalModes, SaveCursorMode) {
  RecordingHandler r(20, 6);
  // Mode 1048 works as a pair of commands: h saves 4,2, and l brings the cursor back from the last
  // row.
  r.feed("\x1b[3;5H\x1b[?1048h\x1b[6;1H\x1b[?1048l");
  EXPECT_EQ(probe_state(r.terminal()).cursor, "4,2");
}

class StreamTerminalModesLog : public StreamTerminalLogTest {};

TEST_F(StreamTerminalModesLog, AFailedScreenSwitchIsLoggedAndTheStreamGoesOn) {
  RecordingHandler r(20, 6);
  FailingAllocator& general = r.t.general;
  // Makes the very next general allocation fail, which is one the switch to the alternate screen
  // needs.
  general.fail_index = general.allocations;
  ::testing::internal::CaptureStderr();
  r.feed("\x1b[?47h");
  // Lifts the failure before the query, so the second feed shows that the stream still works after
  // the error.
  general.fail_index = SIZE_MAX;
  r.feed("\x1b[?47$p");
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("error handling VT action action=.set_mode err=error.OutOfMemory"), std::string::npos) << log;
  EXPECT_TRUE(r.handler.action_failed);
  EXPECT_EQ(r.terminal().active, r.terminal().screens.primary);
  EXPECT_EQ(r.take(), "\x1b[?47;1$y") << "the bit has changed by then";
}

}  // namespace stream_terminal_modes_test
}  // namespace plinket::terminal
