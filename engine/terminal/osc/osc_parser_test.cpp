/*
 * Drives the OSC parser through whole bodies and checks the command, the parser state, the log
 * text and the live bytes of the allocators it was given. The fixture holds one parser that starts
 * without an allocator and with both limits at 0, and a test sets what it needs before feeding.
 * The limits and the allocator survive the reset that precedes each body, so a setting stays in
 * force for the later bodies of the same test. A returned command belongs to the parser, so the
 * helpers that compare two runs copy its text first.
 */
#include "engine/terminal/osc/osc_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"

namespace plinket::terminal {
namespace osc_parser_test {

class OscParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    // Warnings must reach stderr, because the tests compare captured stderr with the exact text.
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override {
    osc_parser_deinit(parser_);
    global_state().log_destinations = saved_;
  }

  // One OSC body, fed whole, ended by `terminator`.
  const OscCommand* run(std::string_view body, std::optional<uint8_t> terminator = 0x07) {
    osc_parser_reset(parser_);
    osc_parser_put_slice(parser_, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
    return osc_parser_end(parser_, terminator);
  }

  // The walk alone, without the end.
  void feed(std::string_view body) {
    osc_parser_reset(parser_);
    osc_parser_put_slice(parser_, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
  }

  // The same, one byte at a time.
  const OscCommand* run_bytewise(std::string_view body, std::optional<uint8_t> terminator = 0x07) {
    osc_parser_reset(parser_);
    for (char c : body) osc_parser_next(parser_, static_cast<uint8_t>(c));
    return osc_parser_end(parser_, terminator);
  }

  // Gives no value both when nothing was yielded and when the command has another tag, so "1;icon"
  // counts as no title. The text is copied because the next run resets the parser.
  std::optional<std::string> title(std::string_view body) {
    const OscCommand* command = run(body);
    if (command == nullptr || command->tag != OscCommandTag::change_window_title) return {};
    return std::string(command->change_window_title);
  }

  std::optional<std::string> unknown(std::string_view body, bool* truncated = nullptr) {
    const OscCommand* command = run(body);
    const OscCommand* again = nullptr;
    // The whole-body result is copied before the bytewise run, whose reset invalidates `command`
    // and its slices.
    std::string first;
    if (command != nullptr && command->tag == OscCommandTag::unknown) {
      first = std::string(command->unknown.content);
      bool first_truncated = command->unknown.truncated;
      again = run_bytewise(body);
      EXPECT_NE(again, nullptr);
      if (again == nullptr) return {};
      EXPECT_EQ(std::string(again->unknown.content), first) << "fed byte by byte";
      EXPECT_EQ(again->unknown.truncated, first_truncated);
      if (truncated != nullptr) *truncated = first_truncated;
      return first;
    }
    // Reached when the first run gave no unknown command. Bytewise feeding must then yield nothing
    // at all, so this helper suits only bodies that end as unknown or as nothing.
    EXPECT_EQ(run_bytewise(body), nullptr) << "fed byte by byte";
    return {};
  }

  OscParser parser_;
  LogDestinations saved_;
};

TEST_F(OscParserTest, Titles) {
  EXPECT_EQ(title("0;title"), "title");
  EXPECT_EQ(title("2;hello"), "hello");
  EXPECT_EQ(title("2;"), "");
  EXPECT_EQ(title("0"), std::nullopt);
  EXPECT_EQ(title("2"), std::nullopt);
  EXPECT_EQ(title(""), std::nullopt);
  EXPECT_EQ(title("1;icon"), std::nullopt) << "an icon title";

  // 2047 bytes plus the NUL fill the 2048-byte fixed buffer exactly.
  std::string payload(2047, 'x');
  EXPECT_EQ(title("0;" + payload), payload);
  EXPECT_EQ(parser_.command.change_window_title.data()[2047], '\0');

  // 2048 bytes still fit the capture, so the walk succeeds and the refusal comes at the end, when
  // the NUL finds no room.
  EXPECT_EQ(title("0;" + payload + "y"), std::nullopt);
  EXPECT_EQ(parser_.state, OscParserState::invalid) << "no room for the NUL";

  osc_parser_reset(parser_);
  // With 2049 payload bytes the capture overflows while feeding, so the state is already invalid
  // before the end is called.
  std::string body = "0;" + payload + "yz";
  osc_parser_put_slice(parser_, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
  EXPECT_EQ(parser_.state, OscParserState::invalid) << "overflow during the walk";
  EXPECT_EQ(osc_parser_end(parser_, 0x07), nullptr);
}

TEST_F(OscParserTest, CancelledOscYieldsNothing) {
  EXPECT_EQ(run("0;title", 0x18), nullptr);
  EXPECT_EQ(run("0;title", 0x1A), nullptr);
  // With the default limit of 0 this body would yield nothing anyway; raising it makes the CAN
  // terminator the only reason for the null.
  parser_.unknown_max_bytes = 16;
  EXPECT_EQ(run("12345;x", 0x18), nullptr);
}

TEST_F(OscParserTest, TerminatorOfTheEnd) {
  parser_.unknown_max_bytes = 16;
  EXPECT_EQ(run("3;x", 0x07)->unknown.terminator, OscTerminator::bel);
  EXPECT_EQ(run("3;x", 0x1B)->unknown.terminator, OscTerminator::st);
  EXPECT_EQ(run("3;x", std::nullopt)->unknown.terminator, OscTerminator::st);
}

TEST_F(OscParserTest, UnknownCapture) {
  struct Case {
    uint64_t limit;
    std::string_view body;
    std::optional<std::string> content;
    bool truncated = false;
  };
  // The limit counts the number and the ';' as well as the payload: with limit 4, "12345;x" keeps
  // "1234". "1330;" walks 1, 13, 133 and breaks on the 0, which must appear in the content too.
  // "30" breaks nothing and becomes unknown only at the end, as its state is a mere prefix.
  const Case cases[] = {
      {0, "3;x", std::nullopt},
      {0, "12345;x", std::nullopt},
      {0, ";x", std::nullopt},
      {0, "30", std::nullopt},
      {16, "3;x", "3;x"},
      {16, "12345;x", "12345;x"},
      {16, ";x", ";x"},
      {16, "04;x", "04;x"},
      {16, "1330;", "1330;"},
      {16, "30", "30"},
      {16, "7501x", "7501x"},
      {4, "12345;x", "1234", true},
      {2, "300", "30", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " limit " + std::to_string(c.limit));
    parser_.unknown_max_bytes = c.limit;
    bool truncated = false;
    EXPECT_EQ(unknown(c.body, &truncated), c.content);
    EXPECT_EQ(truncated, c.truncated);
  }
}

TEST_F(OscParserTest, TrieReachesLongNumbers) {
  // The walk passes through 13 and 133, and 133 is itself a recognised number that must not stop
  // it.
  std::string_view body = "1337;x";
  osc_parser_reset(parser_);
  osc_parser_put_slice(parser_, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
  EXPECT_EQ(parser_.state, OscParserState::osc_1337);
  EXPECT_EQ(osc_parser_state_name(parser_.state), "1337");
  EXPECT_EQ(osc_parser_state_name(OscParserState::start), "start");
}

TEST_F(OscParserTest, AllocatorRequiredWarnsOnSemicolonOnly) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("104", 0x1B), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ::testing::internal::CaptureStderr();
  // The ';' is what triggers the warning, since it is where the capture would start; "104" alone
  // ends silently.
  EXPECT_EQ(run("104;1", 0x1B), nullptr);
  EXPECT_EQ(parser_.state, OscParserState::invalid);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(osc): An allocator is required to process OSC 104 but none was provided.\n");

  ::testing::internal::CaptureStderr();
  run("4;1;red");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(osc): An allocator is required to process OSC 4 but none was provided.\n");
  // A refused OSC leaves nothing behind, as the reset in the next run clears the invalid state.
  EXPECT_EQ(title("0;still works"), "still works");
}

TEST_F(OscParserTest, AllocatingCaptureLimits) {
  FailingAllocator failing;
  parser_.alloc = failing.allocator();

  parser_.capture_max_bytes = 0;
  // A limit of 0 still lets an empty capture start.
  feed("52;");
  EXPECT_EQ(parser_.state, OscParserState::osc_52);
  feed("52;c");
  EXPECT_EQ(parser_.state, OscParserState::invalid) << "the first payload byte overflows";

  parser_.capture_max_bytes = 5000;
  // 4999 bytes stay under the limit of 5000. Doubling 2048 gives 4096, which is too small, so the
  // capacity becomes the 4999 needed. Adding "bc" makes 5001 and overflows.
  std::string big(4999, 'a');
  feed("52;" + big);
  EXPECT_EQ(parser_.state, OscParserState::osc_52);
  EXPECT_EQ(osc_parser_captured(parser_).size(), 4999u);
  EXPECT_EQ(parser_.heap_capacity, 4999u) << "doubling, then just what is needed";
  feed("52;" + big + "bc");
  EXPECT_EQ(parser_.state, OscParserState::invalid);

  // The heap must be freed while the local allocator is alive, as TearDown runs after it is gone.
  osc_parser_reset(parser_);
  EXPECT_EQ(failing.live_bytes, 0u);
}

TEST_F(OscParserTest, UnknownCaptureGrowsOnTheHeapUpToItsLimit) {
  FailingAllocator failing;
  parser_.alloc = failing.allocator();
  parser_.unknown_max_bytes = 5000;
  std::string body = "12345;" + std::string(6000, 'q');
  bool truncated = false;
  auto content = unknown(body, &truncated);
  ASSERT_TRUE(content);
  // The body has 6006 bytes, and the first 5000 are the six of "12345;" and 4994 of the filler.
  EXPECT_EQ(content->size(), 5000u);
  EXPECT_EQ(content->substr(0, 7), "12345;q");
  EXPECT_TRUE(truncated);

  // A failed growth keeps the first buffer's 2048 bytes, marked truncated.
  osc_parser_reset(parser_);
  // Allocations are counted from 0, so the first buffer succeeds and the growth fails. The
  // allocator is swapped only after the reset has returned the old heap to its own allocator.
  FailingAllocator no_growth{.fail_index = 1};
  parser_.alloc = no_growth.allocator();
  const OscCommand* command = run(body);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->unknown.content.size(), 2048u);
  EXPECT_TRUE(command->unknown.truncated);
  osc_parser_reset(parser_);
  EXPECT_EQ(no_growth.live_bytes, 0u);
  EXPECT_EQ(failing.live_bytes, 0u);
}

TEST_F(OscParserTest, FailedFirstAllocationFallsBackToTheFixedBuffer) {
  FailingAllocator failing{.fail_index = 0};
  parser_.alloc = failing.allocator();
  parser_.capture_max_bytes = 1 << 20;
  feed("52;" + std::string(2048, 'a'));
  EXPECT_EQ(parser_.capture, OscCaptureKind::fixed);
  EXPECT_EQ(parser_.state, OscParserState::osc_52);
  // One byte more than the fixed buffer holds. It would fit under the limit of 1 << 20 on the
  // heap, so the invalid state shows that the fallback was used again.
  feed("52;" + std::string(2049, 'a'));
  EXPECT_EQ(parser_.state, OscParserState::invalid);
}

}  // namespace osc_parser_test
}  // namespace plinket::terminal
