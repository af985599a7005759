/*
 * Checks the C entry point on each SIMD target this machine can run, first against a table of
 * expected results and then against the byte-by-byte reference on random text. Both decoders pass
 * through one adapter that turns their output parameters into a comparable value. The table is run
 * through the reference too, which matters because the random test has no other source of expected
 * answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/base/simd.h"
#include "engine/base/simd_utf8.h"
#include "pkg/highway/target_override.h"

namespace plinket {
namespace {

using highway::runnable_targets;
using highway::ScopedTargetForTest;

struct Decoded {
  size_t consumed;
  bool ascii;
  std::vector<uint32_t> codepoints;  // the input bytes themselves when ascii

  friend bool operator==(const Decoded&, const Decoded&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Decoded; without it a failure would not show codepoints in hex.
void PrintTo(const Decoded& d, std::ostream* os) {
  *os << "consumed " << d.consumed << (d.ascii ? " ascii [" : " [") << std::hex;
  for (uint32_t cp : d.codepoints) *os << " " << cp;
  *os << " ]";
}

// Takes either decoder, as the two share a signature.
template <class Decoder>
Decoded run(Decoder decoder, const std::string& input) {
  const auto* in = reinterpret_cast<const uint8_t*>(input.data());
  // Poisoned, so that a count beyond what was written shows.
  std::vector<uint32_t> out(input.size() + 1, 0xDEADu);
  // Starts at the largest value, so a decoder that never sets it fails the check against the input
  // size.
  size_t count = ~size_t{0};
  bool ascii = false;
  const size_t consumed = decoder(in, input.size(), out.data(), &count, &ascii);
  EXPECT_LE(count, input.size());
  Decoded d{consumed, ascii, {}};
  // A failed EXPECT does not stop the function, so the bound is applied again to keep the reads
  // inside both buffers. With `ascii` set the decoder wrote nothing, and the codepoints come from
  // the input.
  for (size_t i = 0; i < std::min(count, input.size()); i++) d.codepoints.push_back(ascii ? in[i] : out[i]);
  return d;
}

Decoded decode(const std::string& input) { return run(plinket_simd_decode_utf8_until_control_seq, input); }
Decoded decode_scalar(const std::string& input) { return run(DecodeUTF8UntilControlSeqScalar, input); }

struct Case {
  std::string input;
  Decoded want;
};

TEST(SimdUtf8, DecodesUpToEscOnEveryTarget) {
  // Long enough to reach the separate loops of the vector scan: with 16-byte vectors, 300 bytes
  // are four rounds of 64, two single vectors and 12 bytes one at a time.
  const std::string ascii_run(300, 'a');
  std::vector<uint32_t> widened(300, 'a');
  // The 302 input bytes of that case become 301 codepoints: 300 widened from the ASCII prefix,
  // then one for the two-byte sequence.
  widened.push_back(0xE9);
  const std::vector<Case> cases = {
      {"\x1b[m", {0, true, {}}},
      {"hello\x1b[m", {5, true, {'h', 'e', 'l', 'l', 'o'}}},
      {"a\nb\rc\x07", {6, true, {'a', '\n', 'b', '\r', 'c', 7}}},
      {"\xC3\xA9\n\r\x07x", {6, false, {0xE9, '\n', '\r', 7, 'x'}}},
      {"\xC3\xA9\x1b[m", {2, false, {0xE9}}},
      // An incomplete sequence at the end waits for more input...
      {"A\xE2\x82", {1, false, {'A'}}},
      {"\xF0\x9F\x98", {0, false, {}}},
      {"\xE2\x82\xAC\xE2", {3, false, {0x20AC}}},
      // ...but not when ESC ends the text, nor when it cannot become valid.
      {"A\xE2\x82\x1b", {3, false, {'A', 0xFFFD}}},
      {"\xE0\x80", {2, false, {0xFFFD, 0xFFFD}}},
      {"\xED\xA0", {2, false, {0xFFFD, 0xFFFD}}},
      {"\xF0\x9F\x98\x80\x80", {5, false, {0x1F600, 0xFFFD}}},
      // One U+FFFD per maximal subpart.
      {"\xC0\xAF", {2, false, {0xFFFD, 0xFFFD}}},
      {"\xF0\x80", {2, false, {0xFFFD, 0xFFFD}}},
      {"\xF0\x9F\x98x", {4, false, {0xFFFD, 'x'}}},
      {"\xED\xA0\x80!", {4, false, {0xFFFD, 0xFFFD, 0xFFFD, '!'}}},
      {"\xF4\x90\x80\x80", {4, false, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}},
      {ascii_run, {300, true, std::vector<uint32_t>(300, 'a')}},
      {ascii_run + "\x1b", {300, true, std::vector<uint32_t>(300, 'a')}},
      {ascii_run + "\xC3\xA9", {302, false, widened}},
  };
  for (int64_t target : runnable_targets()) {
    // Lives for one round of the loop, so the whole table runs on this target before the next is
    // forced.
    ScopedTargetForTest forced(target);
    for (const Case& c : cases) {
      EXPECT_EQ(decode(c.input), c.want) << hwy::TargetName(target) << " "
                                         << testing::PrintToString(c.input);
    }
  }
  // Outside the target loop because the reference is called directly, without dispatch.
  for (const Case& c : cases) EXPECT_EQ(decode_scalar(c.input), c.want) << testing::PrintToString(c.input);
}

TEST(SimdUtf8, MaximalSubpart) {
  // Several rows hold a valid continuation byte that its lead forbids: 0x9F after 0xE0 is below
  // the required 0xA0, so only the lead counts and the result is 1. Others show that a sequence
  // cut by the end and one broken by a wrong byte give the same length.
  const struct {
    std::string bytes;
    size_t want;
  } cases[] = {
      {"", 0},         {"\x80", 1},         {"\xC1\xBF", 1},     {"\xF5\x80", 1},
      {"\xC3", 1},     {"\xE0\x9F", 1},     {"\xED\xA0", 1},     {"\xF0\x8F", 1},
      {"\xF4\x90", 1}, {"\xC3\xA9", 2},     {"\xE2\x82", 2},     {"\xE2\x82x", 2},
      {"\xE2\x82\xC3", 2}, {"\xF0\x9F\x98", 3}, {"\xF0\x9F\x98x", 3}, {"\xF0\x9F\x98\xC3", 3},
      {"\xF0\x9F\x98\x80", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaximalSubpart(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.want)
        << testing::PrintToString(c.bytes);
  }
}

// Terminal-like output: text of every script width, controls, escape
// sequences, stray and truncated bytes, cut at a random point.
std::string random_output(std::mt19937& rng) {
  // The run of 70 is longer than four 16-byte vectors, so random texts can also reach the unrolled
  // loops there.
  static const std::vector<std::string> pieces = {
      "ls -la", " ", "\n", "\r\n", "\x07", "\x1b[1;31m", "\x1b]0;t\x07", "\t", "\xC3\xA9", "\xD0\x96",
      "\xE4\xB8\x80\xE4\xBA\x8C", "\xF0\x9F\x98\x80", "\xE2\x82", "\x80", "\xC0", "\xFF", "\xF0\x9F",
      "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string(70, 'x')};
  std::string text;
  const size_t pieces_count = rng() % 60;
  for (size_t i = 0; i < pieces_count; i++) text += pieces[rng() % pieces.size()];
  // The cut may fall inside a sequence, which exercises the bytes held back at the end; the + 1
  // lets the text also stay whole.
  if (!text.empty()) text.resize(rng() % (text.size() + 1));
  return text;
}

TEST(SimdUtf8, EveryTargetMatchesTheScalarReferenceOnRandomOutput) {
  const std::vector<int64_t> targets = runnable_targets();
  for (uint32_t seed = 1; seed <= 2000; seed++) {
    // A fresh generator per seed makes a text depend on its seed alone, so the seed in a failure
    // message is enough to rebuild it.
    std::mt19937 rng(seed);
    const std::string text = random_output(rng);
    const Decoded want = decode_scalar(text);
    for (int64_t target : targets) {
      ScopedTargetForTest forced(target);
      ASSERT_EQ(decode(text), want) << "seed " << seed << " " << hwy::TargetName(target) << " "
                                    << testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace plinket
