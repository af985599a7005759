#include "engine/terminal/osc/stream_terminal_osc_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/stream_osc_dispatch.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace stream_terminal_osc_text_test {

struct TextHost : StreamTerminalTest {
  TextHost() : StreamTerminalTest(10, 3, true) {
    HostCallbacks& c = handler().callbacks;
    c.title_changed = [](StreamTerminalHandler& h) { self(h).host.push_back("title_changed"); };
    c.pwd_changed = [](StreamTerminalHandler& h) { self(h).host.push_back("pwd_changed"); };
  }

  // The stored text without its NUL, and whether the NUL is there.
  static std::string stored(const ByteList& list) {
    std::string_view text = byte_list_text(list);
    if (text.empty()) return "";
    EXPECT_EQ(text.back(), '\0');
    return std::string(text.substr(0, text.size() - 1));
  }
  std::string title() { return stored(terminal().title); }
  std::string pwd() { return stored(terminal().pwd); }
};

class StreamTerminalOscText : public StreamTerminalLogTest {};

TEST_F(StreamTerminalOscText, Titles) {
  const std::string long_title(1025, 'a');
  // A 3-byte character across the cut at 1024 is dropped whole.
  const std::string cut_char = std::string(1023, 'b') + "\xe2\x82\xac";
  struct Case {
    std::string input;
    std::string title;
    std::vector<std::string> host;
    std::string log;
  };
  const Case cases[] = {
      {"\x1b]2;hello\x07", "hello", {"title_changed"}, ""},
      {"\x1b]0;caf\xc3\xa9\x1b\\", "caf\xc3\xa9", {"title_changed"}, ""},
      {"\x1b]2;\x07", "", {"title_changed"}, ""},
      {"\x1b]2;bad\xff\x07", "old", {}, "warning(stream): change title request: invalid utf-8, ignoring request\n"},
      {"\x1b]1;icon\x07", "old", {}, "warning(stream): OSC 1 (change icon) received and ignored icon=icon\n"},
      {"\x1b]2;" + std::string(1024, 'a') + "\x07", std::string(1024, 'a'), {"title_changed"}, ""},
      {"\x1b]2;" + long_title + "\x07", std::string(1024, 'a'), {"title_changed"},
       "warning(stream_terminal): title length 1025 exceeds max length 1024, truncating\n"},
      {"\x1b]2;" + cut_char + "\x07", std::string(1023, 'b'), {"title_changed"},
       "warning(stream_terminal): title length 1026 exceeds max length 1024, truncating\n"},
      {"\x1b]2;" + std::string(1022, 'b') + "\xc3\xa9x\x07", std::string(1022, 'b') + "\xc3\xa9", {"title_changed"},
       "warning(stream_terminal): title length 1025 exceeds max length 1024, truncating\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    TextHost st;
    ASSERT_TRUE(terminal_set_title(st.terminal(), "old"));
    ::testing::internal::CaptureStderr();
    st.feed(c.input);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(st.title(), c.title);
    EXPECT_EQ(st.host, c.host);
  }
}

TEST_F(StreamTerminalOscText, EmptyTitleLeavesTheListEmpty) {
  TextHost st;
  st.feed("\x1b]2;abc\x07\x1b]2;\x07");
  EXPECT_EQ(st.terminal().title.length, 0u);
}

TEST_F(StreamTerminalOscText, WorkingDirectory) {
  struct Case {
    std::string input;
    std::string pwd;
    std::string log;
  };
  const Case cases[] = {
      {"\x1b]7;file://host/tmp\x07", "file://host/tmp", ""},
      {"\x1b]7;ftp://other scheme\x1b\\", "ftp://other scheme", ""},
      {"\x1b]1337;CurrentDir=/home/me\x07", "/home/me", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 24));
    TextHost st;
    ::testing::internal::CaptureStderr();
    st.feed(c.input);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(st.pwd(), c.pwd);
    EXPECT_EQ(st.host, std::vector<std::string>{"pwd_changed"});
  }
}

// Longer than an OSC 7 capture holds, so straight to the operation.
TEST_F(StreamTerminalOscText, LongWorkingDirectory) {
  const std::string url(4096, 'u');
  TextHost st;
  ::testing::internal::CaptureStderr();
  stream_terminal_report_pwd(st.handler(), url);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(st.pwd(), url);
  ::testing::internal::CaptureStderr();
  stream_terminal_report_pwd(st.handler(), url + "x");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream_terminal): pwd url length 4097 exceeds max length 4096, truncating\n");
  EXPECT_EQ(st.pwd(), url);
  EXPECT_EQ(st.host, (std::vector<std::string>{"pwd_changed", "pwd_changed"}));
}

TEST_F(StreamTerminalOscText, OutOfMemoryKeepsTheOldValueAndCallsNoSlot) {
  TextHost st;
  st.feed("\x1b]2;old\x07\x1b]7;old\x07");
  st.host.clear();
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  // Longer than the room the first values left.
  const std::string big(600, 'n');
  st.feed("\x1b]2;" + big + "\x07\x1b]7;" + big + "\x07");
  const std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log,
            "warning(stream_terminal): error handling VT action action=.window_title err=error.OutOfMemory\n"
            "warning(stream_terminal): error handling VT action action=.report_pwd err=error.OutOfMemory\n");
  EXPECT_EQ(st.title(), "old");
  EXPECT_EQ(st.pwd(), "old");
  EXPECT_TRUE(st.host.empty());
}

TEST_F(StreamTerminalOscText, GrowthLeavesHalfAgainAndSlack) {
  TextHost st;
  ASSERT_TRUE(terminal_set_title(st.terminal(), std::string(99, 't')));
  EXPECT_EQ(st.terminal().title.capacity, 100u + 50u + 128u);
  ASSERT_TRUE(terminal_set_title(st.terminal(), "short"));
  EXPECT_EQ(st.terminal().title.capacity, 278u);
  EXPECT_EQ(st.terminal().title.length, 6u);
}

TEST_F(StreamTerminalOscText, PointerShapes) {
  struct Case {
    std::string_view input;
    MouseShape shape;
    std::string_view log;
  };
  const Case cases[] = {
      {"\x1b]22;hand\x07", MouseShape::pointer, ""},
      {"\x1b]22;hand1\x07", MouseShape::grab, ""},
      {"\x1b]22;bottom_right_corner\x07", MouseShape::se_resize, ""},
      {"\x1b]22;Pointer\x07", MouseShape::wait, "warning(stream): unknown cursor shape: Pointer\n"},
      {"\x1b]22;abc\x07", MouseShape::wait, "warning(stream): unknown cursor shape: abc\n"},
      {"\x1b]22;\x07", MouseShape::text, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TextHost st;
    st.terminal().mouse_shape = MouseShape::wait;
    ::testing::internal::CaptureStderr();
    st.feed(c.input);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(st.terminal().mouse_shape, c.shape);
    EXPECT_TRUE(st.host.empty());
  }
}

TEST_F(StreamTerminalOscText, Hyperlinks) {
  TextHost st;
  st.feed("\x1b]8;id=one;https://example.org\x1b\\");
  ASSERT_NE(st.screen().cursor.hyperlink, nullptr);
  EXPECT_NE(st.screen().cursor.hyperlink_id, 0);
  st.feed("\x1b]8;id=two;\x1b\\");  // an id without a URI: no command
  EXPECT_NE(st.screen().cursor.hyperlink, nullptr);
  st.feed("\x1b]8;;\x1b\\");
  EXPECT_EQ(st.screen().cursor.hyperlink, nullptr);
  EXPECT_EQ(st.screen().cursor.hyperlink_id, 0);
}

StreamAction program_status(OscProgramStatus status) {
  StreamAction action(StreamActionTag::program_status);
  action.program_status = status;
  return action;
}

TEST_F(StreamTerminalOscText, ProgramStatusQueryAnsweredOnlyWithTheCallback) {
  const OscProgramStatus bel{.kind = OscProgramStatus::Kind::query, .terminator = OscTerminator::bel};
  const OscProgramStatus st_query{.kind = OscProgramStatus::Kind::query, .terminator = OscTerminator::st};
  TextHost st;
  ASSERT_TRUE(st.handler().vt(program_status(bel)));
  EXPECT_EQ(st.written.size(), 79u);
  EXPECT_EQ(st.written, std::string(kProgramStatusCapabilities) + "\x07");
  st.written.clear();
  ASSERT_TRUE(st.handler().vt(program_status(st_query)));
  EXPECT_EQ(st.written.size(), 80u);
  EXPECT_EQ(st.written, std::string(kProgramStatusCapabilities) + "\x1b\\");

  st.written.clear();
  st.handler().callbacks.program_status = nullptr;
  ASSERT_TRUE(st.handler().vt(program_status(bel)));
  EXPECT_EQ(st.written, "");
}

TEST_F(StreamTerminalOscText, ProgramStatusReportGoesToTheHost) {
  TextHost st;
  ASSERT_TRUE(st.handler().vt(program_status({.kind = OscProgramStatus::Kind::report,
                                              .state = ProgramStatusState::blocked,
                                              .raw = "state=blocked:id=a"})));
  EXPECT_EQ(st.host, std::vector<std::string>{"program_status 3 \"state=blocked:id=a\""});
  EXPECT_EQ(st.written, "");
}

TEST(StreamOscDecode, ProgramStatusAndKittyColourBecomeTheirActions) {
  OscCommand status;
  status.tag = OscCommandTag::program_status;
  status.program_status = {.kind = OscProgramStatus::Kind::query, .terminator = OscTerminator::bel};
  std::optional<StreamAction> action = stream_osc_decode(status);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->tag, StreamActionTag::program_status);
  EXPECT_EQ(action->program_status.terminator, OscTerminator::bel);

  OscCommand kitty;
  kitty.tag = OscCommandTag::kitty_color_protocol;
  kitty.kitty_color_protocol = {};
  action = stream_osc_decode(kitty);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->tag, StreamActionTag::kitty_color_report);
  EXPECT_EQ(action->kitty_color_report, &kitty.kitty_color_protocol);
}

}  // namespace stream_terminal_osc_text_test
}  // namespace plinket::terminal
