#include "engine/termio/handler_kitty_notification.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

Shown shown(StreamFixture& f) {
  Shown out;
  for (const runtime::SurfaceMessage& message : f.messages()) {
    if (message.tag != runtime::SurfaceMessageTag::desktop_notification) continue;
    out.emplace_back(message.notification.title.data(), message.notification.body.data());
  }
  return out;
}

TEST(HandlerKittyNotificationTest, ChunksOfOneIdAreShownTogetherOnceDone) {
  struct Case {
    const char* name;
    std::string stream;
    Shown expected;
  };
  const std::string st = "\x1b\\";
  const Case cases[] = {
      {"one piece", "\x1b]99;;Hello" + st, {{"Hello", ""}}},
      {"title and body apart",
       "\x1b]99;i=1:d=0;Build " + st + "\x1b]99;i=1:d=0;done" + st + "\x1b]99;i=1:p=body;all passed" + st,
       {{"Build done", "all passed"}}},
      {"base64 body", "\x1b]99;i=b:d=0;T" + st + "\x1b]99;i=b:p=body:e=1;Ym9keQ==" + st, {{"T", "body"}}},
      {"another id starts afresh", "\x1b]99;i=a:d=0;lost" + st + "\x1b]99;i=b;kept" + st, {{"kept", ""}}},
      {"unfinished", "\x1b]99;i=a:d=0;waiting" + st, {}},
      {"an icon ends it", "\x1b]99;i=a:d=0;with icon" + st + "\x1b]99;i=a:p=icon;" + st, {{"with icon", ""}}},
      {"close and query show nothing", "\x1b]99;i=a:p=close;" + st + "\x1b]99;i=a:p=?;" + st, {}},
      {"an id outside the letters", "\x1b]99;i=a b;text" + st, {}},
      {"a query leaves the draft",
       "\x1b]99;i=a:d=0;kept" + st + "\x1b]99;i=a:p=?;" + st + "\x1b]99;i=a:p=body;b" + st,
       {{"kept", "b"}}},
      {"a full reset drops the draft",
       "\x1b]99;i=a:d=0;before" + st +
           "\x1b"
           "c\x1b]99;i=a;after" +
           st,
       {{"after", ""}}},
      {"decoded controls", "\x1b]99;e=1;G1sybQ==" + st, {}},
      {"not base64", "\x1b]99;e=1;!!!!" + st, {}},
      {"long title cut whole",
       "\x1b]99;i=l:d=0;" + std::string(62, 'a') + st + "\x1b]99;i=l;\xc3\xa9zz" + st,
       {{std::string(62, 'a'), ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamFixture f;
    f.feed(c.stream);
    EXPECT_EQ(shown(f), c.expected);
  }
}

// A program asking what is supported hears it, under its own id and in
// the terminator it used.
TEST(HandlerKittyNotificationTest, AQuestionIsAnsweredWithWhatIsShown) {
  StreamFixture f;
  f.feed("\x1b]99;i=q1:p=?;\x07\x1b]99;p=?;\x1b\\");
  EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b]99;i=q1:p=?;p=title,body,?:a=focus\x07",
                                                   "\x1b]99;p=?;p=title,body,?:a=focus\x1b\\"}));
}

}  // namespace
}  // namespace plinket::termio
