#include "engine/termio/handler_prompts.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

std::string shape(terminal::MouseShape value) { return "mouse:" + std::to_string(int(value)); }

TEST(HandlerPromptsTest, ExitCodeOfTheEndMark) {
  struct Case {
    std::string_view input;
    int code;
  };
  const Case cases[] = {
      {"\x1b]133;D\x07", 0},
      {"\x1b]133;D;2\x07", 2},
      {"\x1b]133;D;2;x\x07", 2},
      {"\x1b]133;D;300\x07", 1},
      {"\x1b]133;D;-1\x07", 1},
      {"\x1b]133;D;abc\x07", 0},
      {"\x1b]133;D;99999999999\x07", 0},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    std::vector<runtime::SurfaceMessage> sent = f.messages();
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(c.input);
    EXPECT_EQ(sent[0].tag, runtime::SurfaceMessageTag::stop_command);
    EXPECT_EQ(sent[0].exit_code, c.code) << ::testing::PrintToString(c.input);
  }
}

TEST(HandlerPromptsTest, MarksSendTheirEventsBeforeTheTerminalRecordsThem) {
  struct Case {
    std::string_view input;
    std::vector<std::string> messages;
  };
  const std::string start = "tag:" + std::to_string(int(runtime::SurfaceMessageTag::start_command));
  const Case cases[] = {
      {"\x1b]133;A\x07", {R"(status:{"event":"prompt"})"}},
      {"\x1b]133;C\x07", {R"(status:{"event":"command_start"})", start}},
      {"\x1b]133;B\x07", {}},
      {"\x1b]133;P\x07", {}},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    EXPECT_EQ(f.message_texts(), c.messages) << ::testing::PrintToString(c.input);
  }
  // The marks themselves still land: a prompt, then command output.
  StreamFixture f;
  f.feed("\x1b]133;A\x07");
  EXPECT_NE(f.t.terminal.active->cursor.semantic_content, 0);
  f.feed("$ \x1b]133;C\x07");
  EXPECT_EQ(f.t.terminal.active->cursor.semantic_content, 0);
}

TEST(HandlerPromptsTest, PointerShapeIsSentOnlyWhenItChanges) {
  using S = terminal::MouseShape;
  StreamFixture f;
  f.feed("\x1b]22;text\x07");  // the shape at start
  EXPECT_TRUE(f.message_texts().empty());
  f.feed("\x1b]22;pointer\x07\x1b]22;pointer\x07\x1b]22;text\x07");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{shape(S::pointer), shape(S::text)}));
  // The reset: text without mouse tracking, nothing sent as it is text already.
  f.feed("\x1b]22;\x07");
  EXPECT_TRUE(f.message_texts().empty());
  f.feed("\x1b[?1003h");
  (void)f.message_texts();
  f.feed("\x1b]22;crosshair\x07\x1b]22;\x07");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{shape(S::crosshair), shape(S::default_)}));
}

}  // namespace
}  // namespace plinket::termio
