#include "engine/terminal/osc/stream_terminal_semantic_prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace stream_terminal_semantic_prompt_test {

class StreamTerminalSemanticPrompt : public StreamTerminalLogTest {};

std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\x1b') out += "\\e";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Records each event as one line: kind, prompt kind, exit code, error, command line.
struct PromptHost : StreamTerminalTest {
  PromptHost(uint16_t cols = 10, uint16_t rows = 3) : StreamTerminalTest(cols, rows, true) {
    handler().callbacks.semantic_prompt = [](StreamTerminalHandler& h, const SemanticPromptEvent& e) {
      std::string line = "semantic_prompt " + std::to_string(int(e.kind)) + " k=" + std::to_string(e.prompt_kind);
      if (e.exit_code) line += " exit=" + std::to_string(*e.exit_code);
      if (!e.error.empty()) line += " err=" + std::string(e.error);
      if (e.kind == SemanticPromptEventKind::output_start) line += " cmd=" + escape(e.command_line);
      self(h).host.push_back(line);
    };
  }

  SemanticPrompt mark(uint32_t y) {
    std::optional<Pin> pin = page_list_pin(screen().pages, Point{.x = 0, .y = y});
    EXPECT_TRUE(pin);
    return page_rows(page_node_page(*pin->node))[pin->y].semantic_prompt;
  }
  uint8_t content() { return screen().cursor.semantic_content; }
};

TEST_F(StreamTerminalSemanticPrompt, PromptStartMakesAFreshLine) {
  struct Case {
    std::string_view input;
    std::string_view cursor;
    uint32_t marked_row;
    std::vector<std::string> text;
  };
  const Case cases[] = {
      {"\x1b]133;A\x07", "0,0", 0, {"", "", ""}},
      {"abcde\x1b]133;A\x07", "0,1", 1, {"abcde", "", ""}},
      // At the bottom margin the fresh line scrolls.
      {"\x1b[3;1Habcde\x1b]133;A\x07", "0,2", 2, {"", "abcde", ""}},
      {"\x1b]9;12\x07", "0,0", 0, {"", "", ""}},
      {"abc\x1b]9;12\x07", "0,1", 1, {"abc", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PromptHost st;
    st.feed(c.input);
    EXPECT_EQ(st.cursor(), c.cursor);
    EXPECT_EQ(st.mark(c.marked_row), SemanticPrompt::prompt);
    EXPECT_EQ(st.content(), 2);
    EXPECT_TRUE(st.screen().semantic_seen);
    EXPECT_EQ(st.text(), c.text);
    EXPECT_EQ(st.host, std::vector<std::string>{"semantic_prompt 1 k=0"});
  }
}

TEST_F(StreamTerminalSemanticPrompt, FreshLineStartsAtTheLeftMargin) {
  PromptHost st(10, 3);
  st.feed("\x1b[?69h\x1b[3;8s\x1b[1;3H\x1b]133;L\x07");
  EXPECT_EQ(st.cursor(), "2,0") << "already at the left margin";
  st.feed("\x1b[1;1H\x1b]133;L\x07");
  EXPECT_EQ(st.cursor(), "0,0") << "left of the margin, column 0 is the start";
  st.feed("\x1b[1;2H\x1b]133;L\x07");
  EXPECT_EQ(st.cursor(), "0,1");
  st.feed("\x1b[1;5H\x1b]133;L\x07");
  EXPECT_EQ(st.cursor(), "2,1");
  EXPECT_TRUE(st.host.empty()) << "L sends no event";
  EXPECT_EQ(st.mark(1), SemanticPrompt::none);
}

TEST_F(StreamTerminalSemanticPrompt, PromptKindsAndMarks) {
  struct Case {
    std::string_view input;
    SemanticPrompt mark;
    std::string_view event;
  };
  const Case cases[] = {
      {"\x1b]133;A;k=s\x07", SemanticPrompt::prompt_continuation, "semantic_prompt 1 k=3"},
      {"\x1b]133;A;k=c\x07", SemanticPrompt::prompt_continuation, "semantic_prompt 1 k=2"},
      {"\x1b]133;A;k=r\x07", SemanticPrompt::prompt, "semantic_prompt 1 k=1"},
      {"\x1b]133;A;k=x\x07", SemanticPrompt::prompt, "semantic_prompt 1 k=0"},
      {"\x1b]133;A;k=ss\x07", SemanticPrompt::prompt, "semantic_prompt 1 k=0"},
      {"\x1b]133;A;K=s\x07", SemanticPrompt::prompt, "semantic_prompt 1 k=0"},
      {"\x1b]133;A;k=i;k=s\x07", SemanticPrompt::prompt, "semantic_prompt 1 k=0"},
      {"\x1b]133;N;k=s\x07", SemanticPrompt::prompt_continuation, "semantic_prompt 1 k=3"},
      {"abc\x1b]133;P;k=c\x07", SemanticPrompt::prompt_continuation, "semantic_prompt 1 k=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PromptHost st;
    st.feed(c.input);
    EXPECT_EQ(st.screen().cursor.page_row->semantic_prompt, c.mark);
    EXPECT_EQ(st.host, std::vector<std::string>{std::string(c.event)});
  }
}

TEST_F(StreamTerminalSemanticPrompt, PromptStartWithoutFreshLine) {
  PromptHost st;
  st.feed("abc\x1b]133;P\x07");
  EXPECT_EQ(st.cursor(), "3,0");
  EXPECT_EQ(st.mark(0), SemanticPrompt::prompt);
}

TEST_F(StreamTerminalSemanticPrompt, RedrawAndClickOptions) {
  struct Case {
    std::string_view input;
    uint8_t redraw;
    PromptClick click;
  };
  const Case cases[] = {
      {"\x1b]133;A;redraw=0\x07", uint8_t(PromptRedraw::no), PromptClick::none},
      {"\x1b]133;A;redraw=last\x07", uint8_t(PromptRedraw::last), PromptClick::none},
      {"\x1b]133;A;redraw=2\x07", 3, PromptClick::none},
      {"\x1b]133;A;click_events=2;cl=m\x07", 3, PromptClick::click_events_relative},
      {"\x1b]133;A;click_events=1\x07", 3, PromptClick::click_events_absolute},
      {"\x1b]133;A;click_events=3;cl=m\x07", 3, PromptClick::cl_multiple},
      {"\x1b]133;A;cl=line\x07", 3, PromptClick::cl_line},
      {"\x1b]133;N;cl=v;redraw=1\x07", uint8_t(PromptRedraw::yes), PromptClick::cl_conservative_vertical},
      {"\x1b]133;A;cl=w\x07", 3, PromptClick::cl_smart_vertical},
      {"\x1b]133;A;cl=x\x07", 3, PromptClick::none},
      // P does not read these.
      {"\x1b]133;P;redraw=0;cl=line\x07", 3, PromptClick::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PromptHost st;
    st.terminal().flags.prompt_redraw = 3;  // a value no option gives, to see "unchanged"
    st.feed(c.input);
    EXPECT_EQ(st.terminal().flags.prompt_redraw, c.redraw);
    EXPECT_EQ(st.screen().prompt_click, c.click);
  }
}

TEST_F(StreamTerminalSemanticPrompt, InputAndOutputContent) {
  PromptHost st;
  st.feed("\x1b]133;A\x07$ \x1b]133;B\x07");
  EXPECT_EQ(st.content(), 1);
  EXPECT_FALSE(st.screen().cursor.semantic_flag);
  st.feed("\x1b]133;I\x07");
  EXPECT_EQ(st.content(), 1);
  EXPECT_TRUE(st.screen().cursor.semantic_flag);
  st.feed("ls\x1b]133;C\x07");
  EXPECT_EQ(st.content(), 0);
  EXPECT_FALSE(st.screen().cursor.semantic_flag);
  EXPECT_EQ(st.mark(0), SemanticPrompt::prompt) << "the mark stays away from column 0";
  st.feed("\x1b]133;D;0\x07");
  EXPECT_EQ(st.content(), 0);
  EXPECT_EQ(st.host, (std::vector<std::string>{"semantic_prompt 1 k=0", "semantic_prompt 2 k=0",
                                               "semantic_prompt 2 k=0", "semantic_prompt 3 k=0 cmd=",
                                               "semantic_prompt 4 k=0 exit=0"}));
}

TEST_F(StreamTerminalSemanticPrompt, OutputAtColumnZeroClearsThePromptMark) {
  PromptHost st;
  st.feed("\x1b]133;A\x07\x1b]133;C\x07");
  EXPECT_EQ(st.mark(0), SemanticPrompt::none);
}

TEST_F(StreamTerminalSemanticPrompt, CommandEnd) {
  struct Case {
    std::string_view input;
    std::string_view event;
  };
  const Case cases[] = {
      {"\x1b]133;D;0;err=boom\x07", "semantic_prompt 4 k=0 exit=0 err=boom"},
      {"\x1b]133;D;-2\x07", "semantic_prompt 4 k=0 exit=-2"},
      {"\x1b]133;D\x07", "semantic_prompt 4 k=0"},
      {"\x1b]133;D;x\x07", "semantic_prompt 4 k=0"},
      {"\x1b]133;D;99999999999\x07", "semantic_prompt 4 k=0"},
      {"\x1b]133;D;err=e;1\x07", "semantic_prompt 4 k=0 err=e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PromptHost st;
    st.feed(c.input);
    EXPECT_EQ(st.host, std::vector<std::string>{std::string(c.event)});
  }
}

TEST_F(StreamTerminalSemanticPrompt, CommandLines) {
  struct Case {
    std::string_view input;
    std::string_view cmd;
  };
  const Case cases[] = {
      {"\x1b]133;C;cmdline=$'ls\\tfoo'\x07", "ls\\tfoo"},
      {"\x1b]133;C;cmdline='a b'\x07", "a b"},
      {"\x1b]133;C;cmdline=plain\\e\\n\\r\\v\\\\\\'\\\"\\$\x07", "plain\\e\\n\r\v\\'\"$"},
      {"\x1b]133;C;cmdline=a\\qb\x07", ""},
      {"\x1b]133;C;cmdline=trailing\\\x07", ""},
      {"\x1b]133;C;cmdline='open\x07", ""},
      {"\x1b]133;C;cmdline='\x07", ""},
      {"\x1b]133;C;cmdline=$'\x07", ""},
      {"\x1b]133;C;cmdline=$''\x07", ""},
      {"\x1b]133;C;cmdline_url=ls%20-l\x07", "ls -l"},
      {"\x1b]133;C;cmdline_url=%2f%2F\x07", "//"},
      {"\x1b]133;C;cmdline_url=bad%2\x07", ""},
      {"\x1b]133;C;cmdline_url=bad%zz\x07", ""},
      {"\x1b]133;C;cmdline_url=x%41;cmdline=first\x07", "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PromptHost st;
    st.feed(c.input);
    EXPECT_EQ(st.host, std::vector<std::string>{"semantic_prompt 3 k=0 cmd=" + std::string(c.cmd)});
  }
}

TEST_F(StreamTerminalSemanticPrompt, FailedFreshLineStopsTheMark) {
  PromptHost st(10, 3);
  st.feed("\x1b[3;1H");
  st.t.pages.fail_index = st.t.pages.allocations;
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  // Scroll until growing the page list needs memory.
  for (int i = 0; i < 100000 && !st.handler().action_failed; ++i) {
    st.host.clear();
    st.feed("x");
    st.screen().cursor.semantic_content = 0;
    st.feed("\x1b]133;A\x07");
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  st.t.pages.fail_index = SIZE_MAX;
  st.t.general.fail_index = SIZE_MAX;
  ASSERT_TRUE(st.handler().action_failed);
  EXPECT_EQ(log, "warning(stream_terminal): error handling VT action action=.semantic_prompt err=error.OutOfMemory\n");
  EXPECT_TRUE(st.host.empty()) << "no event for the failed mark";
  EXPECT_EQ(st.screen().cursor.x, 0) << "the cursor moved to the line start first";
  EXPECT_EQ(st.content(), 0) << "the prompt content was not applied";
}

TEST_F(StreamTerminalSemanticPrompt, CommandLineBufferOutOfMemory) {
  PromptHost st;
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  stream_terminal_semantic_prompt(st.handler(), OscSemanticPrompt{.action = SemanticPromptAction::end_input_start_output,
                                                                  .options_unvalidated = "cmdline=ls"});
  const std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "warning(stream_terminal): error allocating semantic prompt command line err=error.OutOfMemory\n");
  EXPECT_EQ(st.host, std::vector<std::string>{"semantic_prompt 3 k=0 cmd="});
}

TEST_F(StreamTerminalSemanticPrompt, WithoutTheSlotTheMarksStillApply) {
  StreamTerminalTest st(10, 3);
  st.feed("ab\x1b]133;A\x07");
  EXPECT_EQ(st.cursor(), "0,1");
  EXPECT_EQ(st.screen().cursor.page_row->semantic_prompt, SemanticPrompt::prompt);
  st.feed("\x1b]133;C;cmdline=ls\x07\x1b]133;D;1\x07");
  EXPECT_EQ(st.screen().cursor.semantic_content, 0);
}

}  // namespace stream_terminal_semantic_prompt_test
}  // namespace plinket::terminal
