// A fixed-seed random test of the text sizing (OSC 66), kitty notification
// (OSC 99) and context (OSC 3008) parsers: bodies from the bytes they look
// for, with lengths around their limits. The capture limit is often the
// payload's exact length, so that the capture buffer ends where the payload
// does and AddressSanitizer sees any read past it; describing each command
// checks that its slices lie inside the capture.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_kitty_context_fuzz_test {

constexpr std::string_view kPrefixes[] = {
    "66;",   "66;s=",      "66;w=2:", "99;",         "99;e=1;",
    "99;e=", "99;i=1:e=1", "3008;",   "3008;start=", "3008;end=",
};

constexpr std::string_view kAlphabet = ";;::==ee1swndvh0123456789x \t-_.";

std::string random_payload(std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  constexpr size_t kNearLimits[] = {0, 1, 63, 64, 65, 2047, 2048, 2049, 4095, 4096, 4097};
  size_t length = pick(4) == 0 ? kNearLimits[pick(std::size(kNearLimits))] + pick(3) : pick(40);
  std::string payload;
  for (size_t i = 0; i < length; ++i) {
    switch (pick(8)) {
      case 0:
        payload += static_cast<char>(pick(256));
        break;
      case 1:
        payload += "\xC2";
        payload += static_cast<char>(0x80 + pick(0x40));
        break;
      default:
        payload += kAlphabet[pick(kAlphabet.size())];
    }
  }
  return payload;
}

// Often exactly the payload's length, or one more (room for a NUL).
void configure(OscParser& parser, std::mt19937_64& rng, size_t payload_size, Allocator alloc) {
  switch (rng() % 6) {
    case 0:
      parser.alloc.reset();
      parser.capture_max_bytes = 8u << 20;
      return;
    case 1:
    case 2:
      parser.capture_max_bytes = payload_size;
      break;
    case 3:
      parser.capture_max_bytes = payload_size + 1;
      break;
    default:
      parser.capture_max_bytes = 8u << 20;
  }
  parser.alloc = alloc;
}

TEST(OscKittyContextFuzzTest, RandomBodiesStayInBounds) {
  std::mt19937_64 rng(20261217);
  FailingAllocator memory;
  OscParser runs;
  OscParser bytewise;
  size_t commands = 0;
  // The parsers' warnings are dropped (not captured, which would hide a
  // sanitizer's report along with them).
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{0};
  for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
    std::string_view prefix = kPrefixes[rng() % std::size(kPrefixes)];
    std::string payload = std::string(prefix.substr(prefix.find(';') + 1)) + random_payload(rng);
    std::string body = std::string(prefix.substr(0, prefix.find(';') + 1)) + payload;
    configure(runs, rng, payload.size(), memory.allocator());
    uint8_t terminator = rng() % 2 == 0 ? 0x07 : 0x1B;

    osc_parser_reset(runs);
    auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    for (size_t at = 0; at < body.size();) {
      size_t run = std::min<size_t>(body.size() - at, 1 + rng() % 300);
      osc_parser_put_slice(runs, {bytes + at, run});
      at += run;
    }
    const OscCommand* command = osc_parser_end(runs, terminator);
    if (command != nullptr) ++commands;
    std::string described = testing::osc_describe(runs, command);

    bytewise.alloc = runs.alloc;
    bytewise.capture_max_bytes = runs.capture_max_bytes;
    EXPECT_EQ(testing::osc_describe_run(bytewise, body, terminator), described)
        << testing::osc_quoted(body);
    osc_parser_reset(bytewise);
    osc_parser_reset(runs);
  }
  global_state().log_destinations = saved;
  osc_parser_deinit(runs);
  osc_parser_deinit(bytewise);
  EXPECT_EQ(memory.live_bytes, 0u);
  EXPECT_GT(commands, 1000u) << "the bodies should often be accepted";
}

}  // namespace osc_kitty_context_fuzz_test
}  // namespace plinket::terminal
