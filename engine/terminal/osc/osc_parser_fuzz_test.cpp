// A fixed-seed random test of the whole OSC parser: bodies built from the
// recognised numbers and the bytes their payload parsers look for, fed in
// random runs and ended by random terminators. Under AddressSanitizer it
// shows that no input reads or writes out of bounds; describing each command
// checks that its slices lie inside the capture.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_parser_fuzz_test {

constexpr std::string_view kPrefixes[] = {
    "0;",   "1;",    "2;",          "4;",    "5;",          "7;",    "8;",    "8;id=", "9;",
    "9;1;", "9;4;",  "9;10;",       "9;3;",  "10;",         "11;",   "19;",   "21;",   "22;",
    "52;",  "52;c;", "66;",         "72;",   "99;",         "104;",  "105;",  "110;",  "119;",
    "133;", "133;A", "777;",        "1337;", "1337;Copy=:", "3008;", "5522;", "7501;", "3;",
    "30",   ";",     "777;notify;", "",      "1337;CurrentDir=",    "12345;",
};

constexpr std::string_view kAlphabet = ";;;::==?#/0123456789abcdefABCDEFrgbi:xnotifyidL ";

std::string random_body(std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::string body(kPrefixes[pick(std::size(kPrefixes))]);
  size_t length = pick(8) == 0 ? pick(5000) : pick(40);
  for (size_t i = 0; i < length; ++i) {
    body += pick(4) == 0 ? static_cast<char>(0x20 + pick(0xE0)) : kAlphabet[pick(kAlphabet.size())];
  }
  return body;
}

void configure(OscParser& parser, std::mt19937_64& rng, Allocator alloc) {
  constexpr uint64_t kCaptureMax[] = {0, 1, 16, 2048, 5000, 8u << 20};
  constexpr uint64_t kUnknownMax[] = {0, 4, 2048, 3000};
  if (rng() % 4 == 0) {
    parser.alloc.reset();
  } else {
    parser.alloc = alloc;
  }
  parser.capture_max_bytes = kCaptureMax[rng() % std::size(kCaptureMax)];
  parser.unknown_max_bytes = kUnknownMax[rng() % std::size(kUnknownMax)];
}

std::optional<uint8_t> random_terminator(std::mt19937_64& rng) {
  constexpr std::optional<uint8_t> kTerminators[] = {0x07, 0x1B, 0x9C, 0x18, 0x1A, std::nullopt};
  return kTerminators[rng() % std::size(kTerminators)];
}

// Random runs, some of a single byte.
void feed_in_runs(OscParser& parser, std::string_view body, std::mt19937_64& rng) {
  auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
  size_t at = 0;
  while (at < body.size()) {
    size_t run = std::min<size_t>(body.size() - at, 1 + rng() % 64);
    osc_parser_put_slice(parser, {bytes + at, run});
    at += run;
  }
}

TEST(OscParserFuzzTest, RandomBodiesStayInBounds) {
  std::mt19937_64 rng(20240613);
  FailingAllocator memory;
  FailingAllocator failing;
  OscParser runs;
  OscParser bytewise;
  ::testing::internal::CaptureStderr();  // the parsers' warnings
  for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
    std::string body = random_body(rng);
    std::optional<uint8_t> terminator = random_terminator(rng);
    bool fail_memory = rng() % 8 == 0;
    failing = FailingAllocator{.fail_index = rng() % 4};
    configure(runs, rng, fail_memory ? failing.allocator() : memory.allocator());

    osc_parser_reset(runs);
    feed_in_runs(runs, body, rng);
    std::string described = testing::osc_describe(runs, osc_parser_end(runs, terminator));
    // Fed byte by byte, the same body gives the same command (unless memory
    // ran out, which depends on how the capture grew).
    if (!fail_memory) {
      bytewise.alloc = runs.alloc;
      bytewise.capture_max_bytes = runs.capture_max_bytes;
      bytewise.unknown_max_bytes = runs.unknown_max_bytes;
      EXPECT_EQ(testing::osc_describe_run(bytewise, body, terminator), described)
          << testing::osc_quoted(body);
      osc_parser_reset(bytewise);
    }
    osc_parser_reset(runs);
    EXPECT_EQ(failing.live_bytes, 0u);
  }
  ::testing::internal::GetCapturedStderr();
  osc_parser_deinit(runs);
  osc_parser_deinit(bytewise);
  EXPECT_EQ(memory.live_bytes, 0u);
}

}  // namespace osc_parser_fuzz_test
}  // namespace plinket::terminal
