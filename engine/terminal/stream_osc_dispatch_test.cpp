// OSC strings in, the handler's actions out. Every case is fed whole, one
// byte per call, and one byte at a time through the parser's table alone
// (`stream_next_byte`), which must all give the same actions.
#include "engine/terminal/stream_osc_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/stream_recorder_test_util.h"

namespace plinket::terminal {
namespace stream_osc_dispatch_test {

using testing::quoted_bytes;
using testing::RecordingStream;
using Lines = std::vector<std::string>;

// `log` is compared with all that reaches stderr during the feed, so an unexpected warning fails a
// case just as a missing one does.
struct Case {
  std::string_view input;
  Lines merged;
  std::string_view log = "";
};

// The values index `kFeeds` in `check`, so the two lists must keep the same order.
enum class Feed { whole, bytewise, table };

class StreamOscTest : public ::testing::Test {
 protected:
  // Warnings go to stderr so that `check` can capture them, and the OSC parser draws on `memory_`
  // so that `TearDown` can count what is still allocated. The log destinations are global and must
  // be saved before they are replaced.
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    OscParser& osc = stream_.parser.osc_parser;
    osc.alloc = memory_.allocator();
    osc.capture_max_bytes = 8u << 20;
    osc.unknown_max_bytes = 64;
  }
  void TearDown() override {
    // The stream has to give up its buffers before the count is read; what is live after that is a
    // leak.
    stream_deinit(stream_);
    EXPECT_EQ(memory_.live_bytes, 0u);
    global_state().log_destinations = saved_;
  }

  void feed(std::string_view input, Feed how) {
    if (how == Feed::whole) return stream_next_slice(stream_, input);
    for (size_t i = 0; i < input.size(); ++i) {
      if (how == Feed::bytewise) {
        stream_next_slice(stream_, input.substr(i, 1));
      } else {
        stream_next_byte(stream_, static_cast<uint8_t>(input[i]));
      }
    }
  }

  void check(std::span<const Case> cases) {
    static constexpr std::string_view kFeeds[] = {"whole", "byte by byte", "through the table"};
    // One stream serves all cases and feeds in turn, so each feed starts from the state the one
    // before it left. That is why the entries are cleared first and the parser must be back in
    // ground at the end.
    for (const Case& c : cases) {
      for (Feed how : {Feed::whole, Feed::bytewise, Feed::table}) {
        SCOPED_TRACE(quoted_bytes(c.input) + " fed " +
                     std::string(kFeeds[static_cast<size_t>(how)]));
        stream_.handler.clear();
        ::testing::internal::CaptureStderr();
        feed(c.input, how);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(stream_.handler.merged(), c.merged);
        EXPECT_EQ(stream_.parser.state, ParserState::ground);
      }
    }
  }

  // Declared before `stream_`, and so destroyed after it: the parser's allocator comes from this
  // object.
  FailingAllocator memory_;
  RecordingStream stream_;
  LogDestinations saved_;
};

TEST_F(StreamOscTest, TitlesAndIcon) {
  const Case cases[] = {
      {"\x1b]0;title\x07", {"window_title \"title\""}},
      {"\x1b]2;caf\xC3\xA9\x1b\\", {"window_title \"caf\\xc3\\xa9\"", "esc \\"}},
      {"\x1b]2;\x07", {"window_title \"\""}},
      {"a\x1b]2;t\x07" "b", {"text \"a\"", "window_title \"t\"", "text \"b\""}},
      {"\x1b]2;bad\xFF\x07", {},
       "warning(stream): change title request: invalid utf-8, ignoring request\n"},
      {"\x1b]0;\xE2\x82\x07", {},
       "warning(stream): change title request: invalid utf-8, ignoring request\n"},
      {"\x1b]1;icon\x07", {},
       "warning(stream): OSC 1 (change icon) received and ignored icon=icon\n"},
  };
  check(cases);
}

TEST_F(StreamOscTest, WorkingDirectoryAndHyperlinks) {
  // Three different commands end in the same `report_pwd`. An empty URI closes the link when there
  // is no id, but with an id it yields no action and no warning.
  const Case cases[] = {
      {"\x1b]7;file://host/tmp\x07", {"report_pwd \"file://host/tmp\""}},
      {"\x1b]1337;CurrentDir=/srv\x07", {"report_pwd \"/srv\""}},
      {"\x1b]9;9;/var\x07", {"report_pwd \"/var\""}},
      {"\x1b]8;id=a;http://x\x1b\\", {"start_hyperlink id=\"a\" \"http://x\"", "esc \\"}},
      {"\x1b]8;;http://y\x07", {"start_hyperlink \"http://y\""}},
      {"\x1b]8;;\x07", {"end_hyperlink"}},
      {"\x1b]8;id=a;\x07", {}},
  };
  check(cases);
}

TEST_F(StreamOscTest, PointerShapes) {
  // Names are mapped to a shape's own name, so `hand` is recorded as `pointer` and `hand1` as
  // `grab`. The match is case-sensitive, and an empty name is a reset, not an unknown shape.
  const Case cases[] = {
      {"\x1b]22;hand\x07", {"mouse_shape pointer"}},
      {"\x1b]22;hand1\x07", {"mouse_shape grab"}},
      {"\x1b]22;bottom_right_corner\x1b\\", {"mouse_shape se-resize", "esc \\"}},
      {"\x1b]22;\x07", {"mouse_shape_reset"}},
      {"\x1b]22;Pointer\x07", {}, "warning(stream): unknown cursor shape: Pointer\n"},
      {"\x1b]22;abc\x07", {}, "warning(stream): unknown cursor shape: abc\n"},
  };
  check(cases);
}

TEST_F(StreamOscTest, ClipboardsAndColours) {
  // The recorded terminator is part of the action, and OSC 1337 Copy reports `st` even when BEL
  // ended it. A "-" stands for a payload that is absent. With OSC 10 each further value moves on
  // to the next dynamic colour, so the second "?" asks for 11.
  const Case cases[] = {
      {"\x1b]52;c;aGk=\x07", {"clipboard_contents c \"aGk=\" bel"}},
      {"\x1b]52;s;?\x1b\\", {"clipboard_contents s \"?\" st", "esc \\"}},
      {"\x1b]1337;Copy=:aGk=\x07", {"clipboard_contents c \"aGk=\" st"}},
      {"\x1b]5522;type=read;dGV4dA==\x07", {"kitty_clipboard \"type=read\" \"dGV4dA==\" bel"}},
      {"\x1b]5522;type=write\x1b\\", {"kitty_clipboard \"type=write\" - st", "esc \\"}},
      {"\x1b]72;t=a;x\x07", {"kitty_dnd \"t=a\" \"x\" bel"}},
      {"\x1b]4;1;rgb:ff/00/00;2;?\x07",
       {"color_operation 4 bel: set palette 1 ff0000, query palette 2"}},
      {"\x1b]10;?;?\x07", {"color_operation 10 bel: query dynamic 10, query dynamic 11"}},
      {"\x1b]104\x1b\\", {"color_operation 104 st: reset_palette", "esc \\"}},
  };
  check(cases);
}

TEST_F(StreamOscTest, PromptsNotificationsAndConemu) {
  // OSC 9 is both a notification and a family of numbered forms: text that matches no form becomes
  // the body of a notification with an empty title. The nine forms without an action are fed as
  // one input, so a single stray action from one of them fails the case.
  const Case cases[] = {
      {"\x1b]133;A;k=s\x07", {"semantic_prompt fresh_line_new_prompt \"k=s\""}},
      {"\x1b]133;D;0;err=boom\x1b\\", {"semantic_prompt end_command \"0;err=boom\"", "esc \\"}},
      {"\x1b]9;12\x07", {"semantic_prompt fresh_line_new_prompt \"\""}},
      {"\x1b]9;build done\x07", {"show_desktop_notification \"\" \"build done\""}},
      {"\x1b]777;notify;Title;Body\x07", {"show_desktop_notification \"Title\" \"Body\""}},
      {"\x1b]9;4;1;50\x07", {"progress_report set 50"}},
      {"\x1b]9;4;0\x07", {"progress_report remove -"}},
      // ConEmu's other forms have no action.
      {"\x1b]9;1;500\x07\x1b]9;2;hi\x07\x1b]9;3;tab\x07\x1b]9;5\x07\x1b]9;6;m\x07"
       "\x1b]9;7;p\x07\x1b]9;8;v\x07\x1b]9;10\x07\x1b]9;11;c\x07",
       {}},
      {"\x1b]12345;x\x07", {"osc_unknown \"12345;x\" bel"}},
  };
  check(cases);
}

}  // namespace stream_osc_dispatch_test
}  // namespace plinket::terminal
