/*
 * Drives binding actions, mostly as text through the exported function, and checks the places
 * where they take effect: messages in the io mailbox, requests recorded by a test host, and the
 * state of the surface and its terminal. The tables build a fresh surface for each case, so
 * nothing carries over between rows. The host declines a request unless its tag was put into the
 * handled set, which lets a test tell the host's answer from a fixed true. The refused search
 * thread is tried in a child process, because its limits could not be undone here.
 */
#include "engine/runtime/actions/surface_binding_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/actions/surface_action_font.h"
#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/screen/modes.h"

namespace plinket::runtime {
namespace {

using input::BindingAction;
using input::BindingActionKind;

// A surface on a 20 x 5 terminal whose io messages read as text:
// "write:<bytes>", "scroll:<kind>:<value>", "prompt:<n>", "clear", "crash".
struct ActionSurface : MouseSurface {
  // The grid claims 25 rows while the terminal has 5, so a page scroll of 25 proves that the count
  // comes from grid_size.
  ActionSurface() : MouseSurface(20, 5) { s.grid_size = {20, 25}; }

  bool perform(std::string_view text) { return plinket_surface_binding_action(&s, text.data(), text.size()); }

  // Empties the mailbox, so each call returns only what was queued since the one before.
  std::vector<std::string> io() {
    std::vector<std::string> out;
    while (auto message = mailbox_pop(&ts.io_mailbox)) {
      using termio::TermioMessageTag;
      switch (message->tag) {
        case TermioMessageTag::write_inline: {
          std::span<const uint8_t> bytes = termio::termio_message_inline_bytes(*message);
          out.push_back("write:" + std::string(bytes.begin(), bytes.end()));
          break;
        }
        case TermioMessageTag::write_owned: {
          auto owned = termio::termio_message_payload<termio::OwnedBytes>(*message);
          // Owned writes get a prefix of their own, so that a test also sees how the bytes were
          // stored: short writes arrive inline, the 128-byte one below as an owned buffer.
          out.push_back("owned:" + std::string(owned.ptr, owned.ptr + owned.len));
          break;
        }
        case TermioMessageTag::scroll_viewport: {
          auto scroll = termio::termio_message_payload<terminal::ScreenScroll>(*message);
          // Undoes the cast made when the request was built, so that upward scrolls read as
          // negative numbers.
          out.push_back("scroll:" + std::to_string(static_cast<int>(scroll.tag)) + ":" +
                        std::to_string(std::bit_cast<int64_t>(scroll.value)));
          break;
        }
        case TermioMessageTag::prompt_jump:
          out.push_back("prompt:" + std::to_string(termio::termio_message_payload<int64_t>(*message)));
          break;
        case TermioMessageTag::clear_screen:
          out.push_back(termio::termio_message_payload<bool>(*message) ? "clear" : "clear:false");
          break;
        case TermioMessageTag::crash_request:
          out.push_back("crash");
          break;
        default:
          // An unexpected message still leaves an entry and makes the comparison fail instead of
          // passing unseen.
          out.push_back("tag:" + std::to_string(static_cast<int>(message->tag)));
      }
      // By now the message has been turned into a string of its own, so releasing it cannot affect
      // the result.
      termio_message_deinit(*message);
    }
    return out;
  }

  // At least one action must have been recorded.
  const RecordedAction& last_action() { return app.host.actions.back(); }
};

using Strings = std::vector<std::string>;

TEST(SurfaceBindingActionTest, HostActionsCarryTheirPayloadAndReportTheHostsAnswer) {
  struct Case {
    std::string_view text;
    int tag;
    int64_t payload;  // the payload's first word, as the C record holds it
  };
  // The previous, next and last tab share the payload field of goto_tab and are told apart from
  // real tab numbers by being negative.
  const Case cases[] = {
      {"new_tab", PLINKET_ACTION_NEW_TAB, 0},
      {"previous_tab", PLINKET_ACTION_GOTO_TAB, -1},
      {"next_tab", PLINKET_ACTION_GOTO_TAB, -2},
      {"last_tab", PLINKET_ACTION_GOTO_TAB, -3},
      {"goto_tab:4", PLINKET_ACTION_GOTO_TAB, 4},
      {"move_tab:-2", PLINKET_ACTION_MOVE_TAB, -2},
      {"new_split:auto", PLINKET_ACTION_NEW_SPLIT, PLINKET_SPLIT_DIRECTION_RIGHT},
      {"new_split:up", PLINKET_ACTION_NEW_SPLIT, PLINKET_SPLIT_DIRECTION_UP},
      {"goto_split:left", PLINKET_ACTION_GOTO_SPLIT, PLINKET_GOTO_SPLIT_LEFT},
      {"goto_window:next", PLINKET_ACTION_GOTO_WINDOW, 1},
      {"inspector:hide", PLINKET_ACTION_INSPECTOR, PLINKET_INSPECTOR_HIDE},
      {"close_tab:other", PLINKET_ACTION_CLOSE_TAB, 1},
      {"toggle_window_float_on_top", PLINKET_ACTION_FLOAT_WINDOW, PLINKET_FLAG_TOGGLE},
      {"toggle_secure_input", PLINKET_ACTION_SECURE_INPUT, PLINKET_FLAG_TOGGLE},
      {"prompt_surface_title", PLINKET_ACTION_PROMPT_TITLE, 0},
      {"prompt_window_title", PLINKET_ACTION_PROMPT_TITLE, 2},
      {"copy_title_to_clipboard", PLINKET_ACTION_COPY_TITLE_TO_CLIPBOARD, 0},
      {"toggle_command_palette", PLINKET_ACTION_TOGGLE_COMMAND_PALETTE, 0},
      {"toggle_fullscreen", PLINKET_ACTION_TOGGLE_FULLSCREEN, 0},  // the configured non-native mode
  };
  for (const Case& c : cases) {
    // Each action runs once with the host declining and once with it accepting. The request must
    // be sent both times, and only the result may differ.
    for (bool handled : {false, true}) {
      ActionSurface a;
      if (handled) a.app.host.handled.insert(c.tag);
      EXPECT_EQ(a.perform(c.text), handled) << c.text;
      ASSERT_EQ(a.app.host.actions.size(), 1u) << c.text;
      const RecordedAction& sent = a.last_action();
      EXPECT_EQ(sent.action.tag, c.tag) << c.text;
      EXPECT_EQ(sent.target.tag, PLINKET_TARGET_SURFACE) << c.text;
      int64_t word = 0;
      if (c.tag == PLINKET_ACTION_MOVE_TAB) {
        word = sent.action.action.move_tab;
      } else {
        // The cast keeps the low 32 bits of the word and restores the sign, so that -1 for the
        // previous tab compares equal. move_tab is read through its own member instead.
        word = static_cast<int32_t>(sent.action.action._words[0]);
      }
      EXPECT_EQ(word, c.payload) << c.text;
    }
  }
}

TEST(SurfaceBindingActionTest, ResizeSplitAndAutoSplitDownOnATallSurface) {
  ActionSurface a;
  EXPECT_FALSE(a.perform("resize_split:left,30"));
  EXPECT_EQ(a.last_action().action.action.resize_split.direction, PLINKET_RESIZE_SPLIT_LEFT);
  EXPECT_EQ(a.last_action().action.action.resize_split.amount, 30);

  // At 600 by 800 the surface is taller than wide, so an automatic split goes down; with the sides
  // swapped it goes right.
  a.s.size.screen_width = 600;
  a.s.size.screen_height = 800;
  plinket_surface_split(&a.s, static_cast<plinket_action_split_direction_e>(4));  // auto
  EXPECT_EQ(a.last_action().action.action.new_split, PLINKET_SPLIT_DIRECTION_DOWN);
  a.s.size.screen_width = 800;
  a.s.size.screen_height = 600;
  plinket_surface_split(&a.s, static_cast<plinket_action_split_direction_e>(4));
  EXPECT_EQ(a.last_action().action.action.new_split, PLINKET_SPLIT_DIRECTION_RIGHT);

  plinket_surface_split_focus(&a.s, PLINKET_GOTO_SPLIT_NEXT);
  EXPECT_EQ(a.last_action().action.action.goto_split, PLINKET_GOTO_SPLIT_NEXT);
  // Only the low three bits count, and they must name a direction.
  const size_t asked = a.app.host.actions.size();
  std::string log = capture_log([&] {
    // 8 + 3 is 1011 in binary, whose low three bits give 3, and that arrives as a split upwards. 7
    // survives the masking but names no split to focus, so it is logged and not sent. The two
    // calls therefore add just one action.
    plinket_surface_split(&a.s, static_cast<plinket_action_split_direction_e>(8 + 3));
    plinket_surface_split_focus(&a.s, static_cast<plinket_action_goto_split_e>(7));
  });
  ASSERT_EQ(a.app.host.actions.size(), asked + 1);
  EXPECT_EQ(a.last_action().action.action.new_split, PLINKET_SPLIT_DIRECTION_UP);
  EXPECT_NE(log.find("error(embedded_window): error focusing split err=error.InvalidValue"),
            std::string::npos)
      << log;
  plinket_surface_split_resize(&a.s, PLINKET_RESIZE_SPLIT_UP, 7);
  EXPECT_EQ(a.last_action().action.action.resize_split.amount, 7);
  plinket_surface_split_equalize(&a.s);
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_EQUALIZE_SPLITS);

  plinket_surface_request_close(&a.s);
  ASSERT_EQ(a.app.host.closes.size(), 1u);
  EXPECT_EQ(a.app.host.closes[0].userdata, &a.s);
}

TEST(SurfaceBindingActionTest, AppScopedActionsGoToTheAppExceptNewWindowUndoAndRedo) {
  ActionSurface a;
  EXPECT_TRUE(a.perform("reload_config"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_RELOAD_CONFIG);
  EXPECT_EQ(a.last_action().target.tag, PLINKET_TARGET_APP);
  EXPECT_FALSE(a.last_action().action.action.reload_config_soft);

  EXPECT_TRUE(a.perform("open_config:new_window"));
  EXPECT_EQ(a.last_action().action.action.open_config, 1u);
  EXPECT_TRUE(a.perform("set_window_theme:dark"));
  EXPECT_EQ(a.last_action().action.action.set_window_theme, 3u);

  EXPECT_TRUE(a.perform("new_window"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_NEW_WINDOW);
  // The app lists this surface, so new_window names it as the target and does not fall back to the
  // app.
  EXPECT_EQ(a.last_action().target.tag, PLINKET_TARGET_SURFACE);

  // Nothing is handled yet. new_window was performed regardless, but undo passes on the host's
  // refusal; redo then succeeds because its tag is handled.
  EXPECT_FALSE(a.perform("undo"));
  EXPECT_EQ(a.last_action().target.tag, PLINKET_TARGET_SURFACE);
  a.app.host.handled.insert(PLINKET_ACTION_REDO);
  EXPECT_TRUE(a.perform("redo"));

  size_t before = a.app.host.actions.size();
  // Performed without asking the host, so the number of recorded actions must not change.
  EXPECT_TRUE(a.perform("ignore"));
  EXPECT_EQ(a.app.host.actions.size(), before);
}

TEST(SurfaceBindingActionTest, WritesToTheProgram) {
  struct Case {
    std::string_view text;
    bool performed;
    Strings io;
  };
  // The introducer takes two bytes, so 126 more fill the limit of 128 exactly and 127 exceed it by
  // one.
  const std::string fits(126, 'x');
  const std::string too_long(127, 'x');
  // The escape byte and the d after it are separate literals, because d is a hex digit and would
  // be read as part of the \x escape.
  const Case cases[] = {
      {"csi:2J", true, {"write:\x1b[2J"}},
      {"esc:d",
       true,
       {"write:\x1b"
        "d"}},
      {"text:a\\x41\\n", true, {"write:aA\n"}},
      // An escape that does not exist is reported, but the binding still
      // took its key.
      {"text:\\q", true, {}},
  };
  for (const Case& c : cases) {
    ActionSurface a;
    std::string log = capture_log([&] { EXPECT_EQ(a.perform(c.text), c.performed) << c.text; });
    EXPECT_EQ(a.io(), c.io) << c.text;
    // Only the case with the unknown escape expects no message, so the warning is looked for
    // there.
    if (c.io.empty()) {
      EXPECT_NE(log.find("warning(surface): error parsing text binding text=\\q err=error."),
                std::string::npos)
          << log;
    }
  }

  ActionSurface a;
  EXPECT_TRUE(a.perform("csi:" + fits));
  EXPECT_EQ(a.io(), Strings{"owned:\x1b[" + fits});
  // One byte too many is an error that reaches the log with the whole action, and no part of the
  // sequence is queued.
  std::string log = capture_log([&] { EXPECT_FALSE(a.perform("csi:" + too_long)); });
  EXPECT_TRUE(a.io().empty());
  EXPECT_NE(log.find("error(embedded_window): error performing binding action action=csi:" + too_long +
                     " err=error.NoSpaceLeft"),
            std::string::npos)
      << log;
}

TEST(SurfaceBindingActionTest, AWriteScrollsToTheBottomAndAReadonlySurfaceSendsNothing) {
  ActionSurface a;
  // Eight lines on five rows leave three rows of history, so scrolling to the top really takes the
  // viewport away from the active area.
  a.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  terminal::viewport_scroll(a.screen(), {.tag = terminal::ScreenScrollTag::top});
  EXPECT_TRUE(a.perform("toggle_readonly"));
  EXPECT_TRUE(a.s.readonly);
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_READONLY);
  EXPECT_EQ(a.last_action().action.action.readonly, 1u);
  EXPECT_TRUE(a.perform("text:ls"));
  EXPECT_TRUE(a.io().empty());
  // The read-only surface drops the bytes without reporting an error, so the write still goes on
  // to its scroll.
  EXPECT_EQ(a.screen().pages.viewport_kind, terminal::ViewportKind::active);
  EXPECT_TRUE(a.perform("toggle_readonly"));
  EXPECT_EQ(a.last_action().action.action.readonly, 0u);
  EXPECT_TRUE(a.perform("text:ls"));
  EXPECT_EQ(a.io(), Strings{"write:ls"});
}

TEST(SurfaceBindingActionTest, CursorKeyFollowsTheCursorKeysMode) {
  ActionSurface a;
  BindingAction action(BindingActionKind::cursor_key);
  // The first sequence is the normal one, the second is for application mode, as the two results
  // show.
  action.cursor_key = {"\x1b[A", "\x1bOA"};
  // Comparing the whole result with true fails on an error as well as on false.
  EXPECT_EQ(surface_perform_binding_action(a.s, action), true);
  terminal::modes_set(a.terminal().modes, terminal::Mode::cursor_keys, true);
  EXPECT_EQ(surface_perform_binding_action(a.s, action), true);
  // Both writes are taken out together, which also checks that they were queued in order.
  EXPECT_EQ(a.io(), (Strings{"write:\x1b[A", "write:\x1bOA"}));
}

TEST(SurfaceBindingActionTest, ScrollingQueuesViewportMovesForTheIoThread) {
  struct Case {
    std::string_view text;
    std::string io;
  };
  // The scroll entries show the tag and the signed row count. Half of 25 rows is 12.5, which is
  // cut towards zero in both directions: 12 down and -12, not -13, up.
  const Case cases[] = {
      {"scroll_to_top", "scroll:0:0"},
      {"scroll_to_bottom", "scroll:1:0"},
      {"scroll_page_up", "scroll:2:-25"},
      {"scroll_page_down", "scroll:2:25"},
      {"scroll_page_fractional:0.5", "scroll:2:12"},
      {"scroll_page_fractional:-0.5", "scroll:2:-12"},
      {"scroll_page_lines:-3", "scroll:2:-3"},
      {"jump_to_prompt:-2", "prompt:-2"},
      {"clear_screen", "clear"},
  };
  for (const Case& c : cases) {
    ActionSurface a;
    EXPECT_TRUE(a.perform(c.text)) << c.text;
    EXPECT_EQ(a.io(), Strings{c.io}) << c.text;
  }

  ActionSurface a;
  // Mode 1049 switches to the alternate screen, where clearing is refused and nothing may be
  // queued.
  a.feed("\x1b[?1049h");
  EXPECT_FALSE(a.perform("clear_screen"));
  EXPECT_TRUE(a.io().empty());
}

TEST(SurfaceBindingActionTest, ScrollToSelectionAndToRowMoveTheViewportAtOnce) {
  ActionSurface a;
  // Twelve lines and the empty row after them make 13 rows. Five are visible and eight are
  // history, so row 2 can become the top of the viewport.
  for (int i = 0; i < 12; ++i) a.feed("row" + std::to_string(i) + "\r\n");
  EXPECT_FALSE(a.perform("scroll_to_selection"));
  EXPECT_TRUE(a.perform("scroll_to_row:2"));
  EXPECT_EQ(a.point(terminal::page_list_get_top_left(a.screen().pages, terminal::PointTag::viewport)), "0,2");

  terminal::Pin third =
      *terminal::page_list_pin(a.screen().pages, {.x = 1, .y = 3, .tag = terminal::PointTag::screen});
  ASSERT_TRUE(surface_set_selection(a.s, terminal::selection_untracked(third, third, false)));
  // Goes back to the bottom first, so that the selection on row 3 is out of view. It starts in
  // column 1, yet the viewport must start in column 0.
  terminal::viewport_scroll(a.screen(), {.tag = terminal::ScreenScrollTag::bottom});
  EXPECT_TRUE(a.perform("scroll_to_selection"));
  EXPECT_EQ(a.point(terminal::page_list_get_top_left(a.screen().pages, terminal::PointTag::viewport)), "0,3");
}

TEST(SurfaceBindingActionTest, ParseErrorsAreLoggedAndNotPerformed) {
  ActionSurface a;
  std::string log = capture_log([&] { EXPECT_FALSE(a.perform("no_such_action")); });
  EXPECT_NE(log.find("error(embedded_window): error parsing binding action action=no_such_action err=error."),
            std::string::npos)
      << log;
  // A text that does not parse must stop before anything reaches the host.
  EXPECT_TRUE(a.app.host.actions.empty());
}

// The font-size setter of a real surface is the surface module's; here it
// records what it was given and can fail.
struct FontSurface : ActionSurface {
  // Static because the setter below is a lambda without captures and cannot reach the instance.
  // The constructor resets both members, so one surface's record does not show up in the next.
  static inline std::vector<float> g_set;
  static inline bool g_fail = false;

  FontSurface() {
    g_set.clear();
    g_fail = false;
    app.embedded->surface_set_font_points = [](Surface& surface, float points) -> Result<void> {
      if (g_fail) return fail(Error::OutOfMemory);
      g_set.push_back(points);
      surface.font_size.points = points;
      return {};
    };
    // The starting size that the increases and decreases below count from.
    s.font_size.points = 12;
  }
};

TEST(SurfaceBindingActionTest, FontSizeStaysWithinOneTo255Points) {
  struct Case {
    std::string_view text;
    float points;
    bool adjusted;
  };
  // From 12 points, adding 1.5 gives 13.5, adding 300 stops at 255 and taking away 100 stops at 1.
  // A negative decrease changes nothing: 12 stays 12 and does not grow to 16.
  const Case cases[] = {
      {"increase_font_size:1.5", 13.5f, true},
      {"increase_font_size:300", 255, true},
      {"decrease_font_size:100", 1, true},
      {"decrease_font_size:-4", 12, true},
      {"set_font_size:0", 1, true},
      {"set_font_size:400", 255, true},
      {"reset_font_size", 13, false},
  };
  for (const Case& c : cases) {
    FontSurface a;
    // Starts out true, so that reset_font_size, which returns to the configured 13 points, must be
    // seen to clear it.
    a.s.font_size_adjusted = true;
    a.derived.font_size = 13;
    EXPECT_TRUE(a.perform(c.text)) << c.text;
    // Comparing the whole list also checks that the setter was called exactly once, even where the
    // size stays at 12.
    EXPECT_EQ(FontSurface::g_set, std::vector<float>{c.points}) << c.text;
    EXPECT_EQ(a.s.font_size_adjusted, c.adjusted) << c.text;
  }

  FontSurface a;
  // Set after the surface is made, because its constructor clears the flag. A failing setter must
  // leave both the size and the adjusted mark untouched.
  FontSurface::g_fail = true;
  EXPECT_FALSE(a.perform("increase_font_size:1"));
  EXPECT_FALSE(a.s.font_size_adjusted);
  EXPECT_EQ(a.s.font_size.points, 12);
}

TEST(SurfaceBindingActionTest, SearchActionsWithoutARunningSearch) {
  ActionSurface a;
  EXPECT_FALSE(a.perform("search:"));
  EXPECT_FALSE(a.perform("navigate_search:next"));
  EXPECT_FALSE(a.perform("search_selection"));
  // Without a search or a selection none of the three gets as far as the host.
  EXPECT_TRUE(a.app.host.actions.empty());

  // The host is told to close its search bar all the same.
  a.app.host.handled.insert(PLINKET_ACTION_END_SEARCH);
  // The host accepts the request, yet the result is false: it tells whether a search was running,
  // not what the host answered.
  EXPECT_FALSE(a.perform("end_search"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_END_SEARCH);

  EXPECT_FALSE(a.perform("start_search"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_START_SEARCH);
  // The search bar is opened with an empty needle rather than with none.
  EXPECT_EQ(a.last_action().text, "");
}

TEST(SurfaceBindingActionTest, SearchSelectionHandsTheSelectedTextToTheHost) {
  ActionSurface a;
  a.feed("hello world");
  // Columns 6 to 10 hold "world"; both ends belong to the selection.
  ASSERT_TRUE(surface_set_selection(a.s, terminal::selection_untracked(a.pin(6, 0), a.pin(10, 0), false)));
  a.app.host.actions.clear();
  a.app.host.handled.insert(PLINKET_ACTION_START_SEARCH);
  EXPECT_TRUE(a.perform("search_selection"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_START_SEARCH);
  // The action has freed its own copy of the text by now, so this reads the one that the host
  // recorded.
  EXPECT_EQ(a.last_action().text, "world");
}

TEST(SurfaceBindingActionTest, SurfaceTitleKeepsOnlyTheLastCopy) {
  ActionSurface a;
  a.app.host.handled.insert(PLINKET_ACTION_SET_TITLE);
  EXPECT_TRUE(a.perform("set_surface_title:first"));
  EXPECT_TRUE(a.perform("set_surface_title:second"));
  // The length leaves out the terminator, and nothing of the first title remains.
  EXPECT_EQ(std::string_view(a.s.title, a.s.title_len), "second");
  EXPECT_EQ(a.last_action().text, "second");
  // Only the surface title's tag is handled, so this request is declined, but it must have been
  // sent.
  EXPECT_FALSE(a.perform("set_tab_title:tab"));
  EXPECT_EQ(a.last_action().action.tag, PLINKET_ACTION_SET_TAB_TITLE);
}

TEST(SurfaceBindingActionTest, SelectAllSelectsTheTextAndIsPerformedOnAnEmptyScreen) {
  ActionSurface a;
  EXPECT_TRUE(a.perform("select_all"));
  // Performed although there was nothing to select, and no selection comes into being.
  EXPECT_EQ(a.selected(), "none");
  // The blanks before "one" and after "two" must not turn up in the selected text.
  a.feed("  one\r\ntwo  ");
  EXPECT_TRUE(a.perform("select_all"));
  EXPECT_EQ(a.selected_text(), "one\ntwo");
}

TEST(SurfaceBindingActionTest, AdjustSelectionMovesTheEnd) {
  struct Case {
    input::SelectionAdjustment adjustment;
    uint16_t x;
    uint32_t y;
    std::string end;  // screen point of the new end
  };
  using enum input::SelectionAdjustment;
  // A page is 5 rows, as many as the whole screen, so paging overflows from any row and ends at
  // 0,0 or 19,4. Stepping right from 2,0 skips the 17 empty cells behind "abc" and lands on the x
  // below.
  const Case cases[] = {
      {left, 0, 1, "2,0"},                                // the first text cell of a row continues above
      {left, 2, 1, "1,1"},         {right, 2, 0, "0,1"},  // past the row's last text
      {up, 3, 1, "3,0"},           {up, 3, 0, "0,0"},     // the first row: to the beginning of the line
      {down, 1, 0, "1,1"},         {down, 4, 0, "19,0"},  // no text below in this column: the end of the line
      {home, 4, 2, "0,0"},         {end, 0, 0, "19,4"},       {beginning_of_line, 4, 1, "0,1"},
      {end_of_line, 4, 1, "19,1"}, {page_down, 1, 0, "19,4"},  // past the bottom: the end
      {page_up, 1, 2, "0,0"},                                  // past the top: home
  };
  for (const Case& c : cases) {
    ActionSurface a;
    a.feed("abc\r\nxyz\r\n\r\n");
    BindingAction action(BindingActionKind::adjust_selection);
    action.selection_adjustment = c.adjustment;
    // Nothing is selected yet, so the action is not performed, whatever the adjustment.
    EXPECT_EQ(surface_perform_binding_action(a.s, action), false);
    ASSERT_TRUE(
        surface_set_selection(a.s, terminal::selection_untracked(a.pin(0, 0), a.pin(c.x, c.y), false)));
    EXPECT_EQ(surface_perform_binding_action(a.s, action), true);
    // The start must still be at 0,0, even where the end has moved onto it.
    EXPECT_EQ(a.selected(), "0,0-" + c.end) << static_cast<int>(c.adjustment);
  }
}

TEST(SurfaceBindingActionTest, AdjustingTheEndOutOfViewScrollsJustEnough) {
  ActionSurface a;
  for (int i = 0; i < 12; ++i) a.feed("row" + std::to_string(i) + "\r\n");
  // Screen rows 0-7 are history, the viewport shows 8-12.
  terminal::Pin end =
      *terminal::page_list_pin(a.screen().pages, {.x = 0, .y = 8, .tag = terminal::PointTag::screen});
  ASSERT_TRUE(surface_set_selection(a.s, terminal::selection_untracked(end, end, false)));
  // The end moves from row 8, the first visible one, to row 7. The difference of 7 - 8 scrolls the
  // viewport by a single row, not by a page.
  EXPECT_TRUE(a.perform("adjust_selection:up"));
  EXPECT_EQ(a.point(terminal::page_list_get_top_left(a.screen().pages, terminal::PointTag::viewport)), "0,7");
}

TEST(SurfaceBindingActionTest, KeyStateActionsAndClose) {
  ActionSurface a;
  EXPECT_FALSE(a.perform("deactivate_key_table"));
  // No table of this name is configured, so the activation is refused.
  EXPECT_FALSE(a.perform("activate_key_table:missing"));
  // Ending a key sequence counts as performed even though none was begun.
  EXPECT_TRUE(a.perform("end_key_sequence"));
  EXPECT_TRUE(a.perform("toggle_mouse_reporting"));
  // Mouse reporting is on to begin with, so one toggle turns it off.
  EXPECT_FALSE(a.derived.mouse_reporting);
  EXPECT_TRUE(a.perform("close_surface"));
  EXPECT_EQ(a.app.host.closes.size(), 1u);
  EXPECT_TRUE(a.perform("crash:io"));
  // The request only waits in the mailbox until it is read here as text, so the test process
  // survives it.
  EXPECT_EQ(a.io(), Strings{"crash"});
}

TEST(SurfaceBindingActionTest, ClipboardAndFileActionsHandOverToTheirOperations) {
  ActionSurface a;
  a.feed("hello");
  EXPECT_FALSE(a.perform("copy_to_clipboard")) << "nothing is selected";
  EXPECT_TRUE(a.app.host.writes.empty());
  ASSERT_TRUE(a.perform("select_all"));
  EXPECT_TRUE(a.perform("copy_to_clipboard:plain"));
  ASSERT_FALSE(a.app.host.writes.empty());
  // The selection goes to the standard clipboard as plain text.
  EXPECT_EQ(a.app.host.writes.back().clipboard, PLINKET_CLIPBOARD_STANDARD);
  EXPECT_EQ(a.app.host.writes.back().data, "hello");
  // This host has no read callback, so it accepts no paste request.
  EXPECT_FALSE(a.perform("paste_from_clipboard"));
  EXPECT_FALSE(a.perform("paste_from_selection"));
  // The screen goes to a new file whose path is copied.
  a.app.host.writes.clear();
  EXPECT_TRUE(a.perform("write_screen_file:copy,plain"));
  ASSERT_EQ(a.app.host.writes.size(), 1u);
  const std::string path = a.app.host.writes[0].data;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  // Removes the file's directory as well, which relies on the action giving the file a directory
  // to itself.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  // Copying, pasting and writing files must not send anything to the io thread.
  EXPECT_TRUE(a.io().empty());
}

TEST(SurfaceBindingActionTest, KeyTablesStackUpToEightAndTheTopIsNotPushedTwice) {
  TestApp app;
  TestSurface ts(app);
  config::TestConfig record;
  // Nine tables are configured, one more than can be active at a time.
  ts.configure(record, {"--keybind=t0/x=ignore", "--keybind=t1/x=ignore", "--keybind=t2/x=ignore",
                        "--keybind=t3/x=ignore", "--keybind=t4/x=ignore", "--keybind=t5/x=ignore",
                        "--keybind=t6/x=ignore", "--keybind=t7/x=ignore", "--keybind=t8/x=ignore"});
  auto perform = [&](const std::string& text) {
    return plinket_surface_binding_action(&ts.surface, text.data(), text.size());
  };
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(perform("activate_key_table:t" + std::to_string(i))) << i;
  // t7 is already on top and is refused. t8 is not, and the log names the depth limit as the
  // reason.
  EXPECT_FALSE(perform("activate_key_table:t7"));
  std::string log = capture_log([&] { EXPECT_FALSE(perform("activate_key_table_once:t8")); });
  EXPECT_NE(log.find("info(surface): ignoring activate table, max depth reached: t8"), std::string::npos)
      << log;
  EXPECT_EQ(ts.surface.keys.tables.len, 8u);
  // The two refused activations must not be reported to the host, so ten attempts leave eight
  // actions.
  EXPECT_EQ(app.host.actions.size(), 8u);

  EXPECT_TRUE(perform("deactivate_key_table"));
  EXPECT_EQ(app.host.actions.back().action.action.key_table.tag, PLINKET_KEY_TABLE_DEACTIVATE);
  EXPECT_TRUE(perform("deactivate_all_key_tables"));
  // Emptying the stack also gives up its storage, and with nothing left to remove the next call is
  // not performed.
  EXPECT_EQ(ts.surface.keys.tables.items, nullptr);
  EXPECT_FALSE(perform("deactivate_all_key_tables"));
}

// Runs `body` in a child process that may not start threads (a user with
// a process limit of 0); its exit status, 77 when the child could not drop
// to such a user, -1 when it had to be killed after a minute.
int in_child_without_threads(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    const rlimit none{0, 0};
    // The group is changed before the user, because giving up the privileged user also gives up
    // the right to change groups. Changing the user is needed at all because the process limit
    // does not bind root.
    if (setrlimit(RLIMIT_NPROC, &none) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    _exit(body());  // no exit handlers: the leak checker needs a thread of its own
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  // With WNOHANG the wait returns 0 while the child still runs, which lets the loop check the
  // deadline every 5 milliseconds instead of blocking on a child that hangs.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child is waited for too, otherwise it would stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit status and gives -1, the same as one that ran out of
  // time.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SurfaceBindingActionTest, ASearchTheSystemRefusesAThreadForLeavesNothingBehind) {
  ActionSurface a;
  FailingAllocator counted;
  // Only the search uses the counting allocator, so live_bytes measures what the search alone
  // still holds.
  a.s.search.allocator = counted.allocator();
  a.s.search.mutex = &a.s.mutex;
  a.s.search.terminal = &a.terminal();
  int status = in_child_without_threads([&] {
    BindingAction search(BindingActionKind::search);
    search.text = "needle";
    Result<bool> started = surface_perform_binding_action(a.s, search);
    // The child reports by exit status, since a failed expectation recorded in its memory would
    // not reach the parent. 1 means the search was not refused as expected, 2 that the surface
    // still looks as if it were searching, and 3 that memory was kept.
    if (started || started.error() != Error::SystemResources) return 1;
    if (a.s.search.thread != nullptr || a.s.search.search_active) return 2;
    return counted.live_bytes == 0 ? 0 : 3;
  });
  // Without the right to change user the limit cannot be applied, so the test is skipped and not
  // failed.
  if (status == 77) GTEST_SKIP() << "cannot drop to a user with a process limit here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace plinket::runtime
