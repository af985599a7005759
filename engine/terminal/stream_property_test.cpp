// Properties of the stream over random input: where the input is split does
// not matter, and the fast paths do what the parser's table does.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/stream.h"
#include "engine/terminal/stream_recorder_test_util.h"

namespace plinket::terminal {
namespace stream_property_test {

using testing::quoted_bytes;
using testing::RecordingStream;
using Lines = std::vector<std::string>;

// Builds input from whole, broken and unfinished sequences. The seed alone decides the result for
// a given standard library; `uniform_int_distribution` may draw differently in another, so a
// failing seed is reported together with its input.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Appends whole fragments, so the result may run past `target`, and it may end inside an open
  // sequence.
  std::string input(size_t target) {
    std::string out;
    while (out.size() < target) fragment(out);
    return out;
  }

 private:
  // `n` must be at least 1, as `n - 1` would wrap at 0.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  // Both ends are included.
  char byte(unsigned lo, unsigned hi) { return static_cast<char>(lo + pick(hi - lo + 1)); }

  void utf8(std::string& out) {
    // The ranges leave out the surrogates D800 to DFFF, which UTF-8 cannot carry, and start above
    // the C1 controls. The range is picked before the codepoint, so two-byte characters are not
    // drowned by the far larger four-byte range.
    static constexpr uint32_t kRanges[][2] = {
        {0xA0, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}, {0x4E00, 0x9FFF}};
    const auto& range = kRanges[pick(5)];
    uint32_t cp = range[0] + static_cast<uint32_t>(pick(range[1] - range[0] + 1));
    // Codepoints from 0xA0 up are written as plain UTF-8, never as an escape.
    testing::append_quoted_codepoint(out, cp);
  }

  void params(std::string& out, size_t max) {
    size_t count = pick(max + 1);
    for (size_t i = 0; i < count; ++i) {
      // One parameter in four is left empty, and a third of the others are drawn from 0 to 99999,
      // so some exceed 65535.
      if (pick(4) != 0) out += std::to_string(pick(3) == 0 ? pick(100000) : pick(10));
      if (i + 1 < count || pick(5) == 0) out += pick(6) == 0 ? ':' : ';';
    }
  }

  void body(std::string& out, bool high) {
    size_t n = pick(12);
    for (size_t i = 0; i < n; ++i) {
      size_t kind = pick(10);
      // This range includes ESC, CAN and SUB, so a body may break off its own string early.
      if (kind == 0) out += byte(0x00, 0x1F);
      else if (kind == 1 && high) out += byte(0x80, 0xFF);
      else if (kind == 2) out += '\x7f';
      else out += byte(0x20, 0x7E);
    }
  }

  void fragment(std::string& out) {
    // Fourteen equal chances: text and CSI have two cases each and so come up twice as often, and
    // `default` stands for 13.
    switch (pick(14)) {
      case 0:
      case 1:
        for (size_t n = 1 + pick(20); n > 0; --n) out += byte(0x20, 0x7E);
        return;
      case 2:
        for (size_t n = 1 + pick(4); n > 0; --n) utf8(out);
        return;
      case 3:
        for (size_t n = 1 + pick(3); n > 0; --n) out += byte(0x80, 0xFF);
        return;
      case 4: {
        char c = byte(0x00, 0x1F);
        // ESC is replaced, as this fragment is meant to be a lone control and not the start of a
        // sequence.
        out += c == 0x1B ? '\n' : c;
        return;
      }
      case 5:
      case 6:
        out += pick(8) == 0 ? "\x1b\x9b" : "\x1b[";
        if (pick(3) == 0) out += byte(0x3C, 0x3F);
        // One in ten may have up to 26 parameters, enough to pass the counts that
        // `DirectCsiEdgesMatchTheTable` tries.
        params(out, pick(10) == 0 ? 26 : 4);
        if (pick(5) == 0) out += byte(0x20, 0x2F);
        // A control byte in the middle of a sequence, before its final byte.
        if (pick(12) == 0) out += byte(0x00, 0x1F);
        out += pick(3) == 0 ? 'm' : byte(0x40, 0x7E);
        return;
      case 7:
        out += '\x1b';
        for (size_t n = pick(3) == 0 ? pick(6) : 0; n > 0; --n) out += byte(0x20, 0x2F);
        out += byte(0x30, 0x7E);
        return;
      case 8: {
        static constexpr std::string_view kBodies[] = {"0;title", "2;", "12345;x", "3", "52;abc",
                                                       "133;A", "0", "", ";x", "4;1;red"};
        out += pick(6) == 0 ? "\x1b\x9d" : "\x1b]";
        // The argument of `pick` has to match the length of the array, here and for the ends
        // below.
        out += kBodies[pick(10)];
        body(out, true);
        // The last end is a lone ESC, so the first byte of the next fragment is read as what
        // follows an ESC.
        static constexpr std::string_view kEnds[] = {"\x07", "\x1b\\", "\x18", "\x1a", "\x1b"};
        out += kEnds[pick(5)];
        return;
      }
      case 9:
        out += pick(6) == 0 ? "\x1b\x90" : "\x1bP";
        params(out, pick(10) == 0 ? 26 : 3);
        if (pick(4) == 0) out += byte(0x20, 0x2F);
        out += byte(0x40, 0x7E);
        body(out, true);
        out += pick(3) == 0 ? "\x18" : "\x1b\\";
        return;
      case 10: {
        static constexpr std::string_view kStarts[] = {"\x1b_", "\x1bX", "\x1b^", "\x1b\x9f"};
        out += kStarts[pick(4)];
        body(out, pick(2) == 0);
        static constexpr std::string_view kEnds[] = {"\x1b\\", "\x9c", "\x18", "\x9b", "\x84"};
        out += kEnds[pick(5)];
        return;
      }
      case 11:
        out += '\x1b';
        out += byte(0x80, 0x9F);
        return;
      case 12:
        out += byte(0x00, 0xFF);
        return;
      default:
        // No final byte is added, so the next fragment begins inside this sequence.
        out += "\x1b[";
        if (pick(2) == 0) out += byte(0x20, 0x2F);
        out += byte(0x30, 0x3F);
        return;
    }
  }

  std::mt19937 rng_;
};

// Streams whose results are compared need the same limits. The 7 bytes of "12345;x" are already
// more than the 6 allowed for an unknown command, so that limit is reached often.
void configure(RecordingStream& stream) {
  stream.parser.osc_parser.alloc = c_allocator();
  stream.parser.osc_parser.capture_max_bytes = 4096;
  stream.parser.osc_parser.unknown_max_bytes = 6;
}

// `cuts` must ascend and stay within the input, or `cut - from` wraps or `substr` throws. For 10
// bytes, cuts 3 and 7 give pieces of 3, 4 and 3 bytes; no cuts give one call with everything.
Lines feed_split(std::string_view input, const std::vector<size_t>& cuts) {
  RecordingStream stream;
  configure(stream);
  size_t from = 0;
  for (size_t cut : cuts) {
    stream_next_slice(stream, input.substr(from, cut - from));
    from = cut;
  }
  stream_next_slice(stream, input.substr(from));
  Lines out = stream.handler.merged();
  stream_deinit(stream);
  return out;
}

// Every byte through the scalar decoder in ground and the parser's table
// elsewhere: no fast path.
Lines feed_through_table(std::string_view input) {
  RecordingStream stream;
  configure(stream);
  for (char c : input) {
    auto byte = static_cast<uint8_t>(c);
    // The state is read anew for each byte, since the byte before may have entered or left ground.
    if (stream.parser.state == ParserState::ground) {
      stream_utf8_byte(stream, byte);
    } else {
      stream_parser_step(stream, byte);
    }
  }
  Lines out = stream.handler.merged();
  stream_deinit(stream);
  return out;
}

class StreamPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    // Random input draws many warnings, so logging is turned off for the test and restored
    // afterwards.
    global_state().log_destinations = LogDestinations{0};
  }
  void TearDown() override { global_state().log_destinations = saved_; }

  LogDestinations saved_;
};

TEST_F(StreamPropertyTest, SplittingAnywhereGivesTheSameActions) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Generator generator(seed);
    std::string input = generator.input(300);
    SCOPED_TRACE(fmt::format("seed {} input {}", seed, quoted_bytes(input)));
    Lines whole = feed_split(input, {});
    // Without this, a stream that recorded nothing would match itself at each split.
    ASSERT_FALSE(whole.empty());
    for (size_t cut = 1; cut < input.size(); ++cut) {
      ASSERT_EQ(feed_split(input, {cut}), whole) << "split at " << cut;
    }
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
      std::vector<size_t> cuts;
      // Pieces of 1 to 7 bytes, so that one sequence is often cut several times, which a single
      // cut cannot do.
      for (size_t at = 1 + rng() % 7; at < input.size(); at += 1 + rng() % 7) cuts.push_back(at);
      ASSERT_EQ(feed_split(input, cuts), whole) << "round " << round;
    }
  }
}

TEST_F(StreamPropertyTest, FastPathsMatchTheTable) {
  for (uint32_t seed = 100; seed < 140; ++seed) {
    Generator generator(seed);
    // Ten of the forty seeds give a long input.
    std::string input = generator.input(seed % 4 == 0 ? 12000 : 400);
    SCOPED_TRACE(fmt::format("seed {} input {}", seed, quoted_bytes(input)));
    ASSERT_EQ(feed_split(input, {}), feed_through_table(input));
  }
}

// The edges of the direct CSI path, each between text so that ground meets
// it: the parameter count around the limit, values around 65535, empty
// parameters, and the forms it hands to the general way.
TEST_F(StreamPropertyTest, DirectCsiEdgesMatchTheTable) {
  // `n` separators make `n + 1` parameters: `separators(23)` is 24 of them.
  auto separators = [](size_t n) {
    std::string out = "1";
    for (size_t i = 0; i < n; ++i) out += ";2";
    return out;
  };
  const std::string cases[] = {
      "0m", "1;31m", "1;m", "1;;2m", "1;;m", "65535m", "65536m", "99999;1m", "0000000000007m",
      separators(22) + "m", separators(23) + "m", separators(24) + "m", separators(25) + "H",
      "2J", "10;20H", "1:2m", "1:2H", "4?m", "1$p", "1\x08m", "1\x7fm", "38;5;196m", "38;2;1;2;3;48;5;9m",
  };
  for (const std::string& c : cases) {
    // The text after the sequence shows whether the stream came back to ground at the same byte in
    // both ways.
    const std::string input = "ab\x1b[" + c + "cd";
    SCOPED_TRACE(quoted_bytes(input));
    ASSERT_EQ(feed_split(input, {}), feed_through_table(input));
  }
}

}  // namespace stream_property_test
}  // namespace plinket::terminal
