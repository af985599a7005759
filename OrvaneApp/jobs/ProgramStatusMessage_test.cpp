/*
 * Pins what fromJSON accepts by parsing literal texts and looking at the optional it returns.
 * Refusals come first, then present, null and repeated fields, and last the exact length limit.
 * The tests share no state.
 */
#include "OrvaneApp/jobs/ProgramStatusMessage.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ProgramStatusMessageTest, RefusesWhatIsNotAWellTypedObject) {
  // State words are matched with their case, a quoted number is not a number, 40.5 has a fraction,
  // 18446744073709551615 exceeds int64_t, and the byte 0xff is not valid UTF-8.
  for (const char* text : {"", "[]", "\"x\"", "{", R"({"state":"Working"})", R"({"id":3})",
                           R"({"progress":"40"})", R"({"progress":40.5})", R"({"event":true})",
                           R"({"progress":18446744073709551615})", "{\"app\":\"\xff\"}",
                           R"({"id":{"x":"y"}})", R"({"state":["done"]})", R"({} {})", "5"}) {
    EXPECT_FALSE(ProgramStatusMessage::fromJSON(text)) << text;
  }
}

TEST(ProgramStatusMessageTest, ReadsPresentFieldsAndLeavesNullsAbsent) {
  auto empty = ProgramStatusMessage::fromJSON("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, ProgramStatusMessage{});

  // An unknown key such as extra is skipped, not refused.
  auto done = ProgramStatusMessage::fromJSON(R"({"state":"done","progress":null,"extra":[1]})");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->state, ProgramStatus::State::done);
  EXPECT_FALSE(done->progress);
  EXPECT_FALSE(done->id);

  auto full = ProgramStatusMessage::fromJSON(
      R"({"event":"context","contextAction":"start","contextMetadata":"k=v","id":"a/b",)"
      R"("app":"agent","title":"aGk=","msg":"eA","kind":"auth","progress":40.0,"state":"blocked"})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->event, "context");
  EXPECT_EQ(full->contextAction, "start");
  EXPECT_EQ(full->contextMetadata, "k=v");
  EXPECT_EQ(full->id, "a/b");
  EXPECT_EQ(full->app, "agent");
  EXPECT_EQ(full->title, "aGk=");
  EXPECT_EQ(full->msg, "eA");
  EXPECT_EQ(full->kind, "auth");
  // Written as 40.0 in the text: a number without a fractional part still counts as an integer.
  EXPECT_EQ(full->progress, 40);

  // Only the outer object's keys are fields, and the last of a repeated key counts.
  auto nested = ProgramStatusMessage::fromJSON(
      R"({"extra":{"id":"inner","state":3},"id":"a","id":"b","app":7,"app":null})");
  // The 7 for app has the wrong type, but the later null replaces it, so the object is still
  // accepted.
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->id, "b");
  EXPECT_FALSE(nested->app);
}

TEST(ProgramStatusMessageTest, RefusesTextsOverTheLimitByLength) {
  // The opening takes 8 bytes and the close 2, so size 4095 gets 4085 letters. A size below 10
  // would wrap the subtraction.
  auto padded = [](size_t size) {
    std::string text = R"({"app":")";
    text += std::string(size - text.size() - 2, 'x');
    return text + "\"}";
  };
  EXPECT_TRUE(ProgramStatusMessage::fromJSON(padded(4095)));
  EXPECT_FALSE(ProgramStatusMessage::fromJSON(padded(4096)));
}

}  // namespace
}  // namespace orvane
