/*
 * Checks UTF-8 validation and conversion on each runnable target. Validation is held to a table of
 * known errors and positions, and random text is compared with the scalar path, faults included. A
 * last test converts well-formed runs of one sequence length with breaks in them, through both the
 * checked and the unchecked converter. Buffers get one entry per input byte, which is enough
 * because a codepoint takes at least one byte, plus one so that they are never empty.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pkg/highway/target_override.h"
#include "pkg/simdutf/scalar.h"
#include "pkg/simdutf/simdutf.h"

namespace {

using plinket::highway::runnable_targets;
using plinket::highway::ScopedTargetForTest;

struct ValidationCase {
  std::string input;
  simdutf::error_code error;
  size_t position;  // of the faulty sequence; the length on success
};

std::vector<ValidationCase> validation_cases() {
  // Literals such as "\xE2\x82" "a" are split because a hex escape takes in every hex digit that
  // follows it, and the "a" would become part of it.
  std::vector<ValidationCase> cases = {
      {"", simdutf::SUCCESS, 0},
      {"plain", simdutf::SUCCESS, 5},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", simdutf::SUCCESS, 9},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", simdutf::SUCCESS, 7},
      {"a\x80", simdutf::TOO_LONG, 1},
      {"\xC0\xAF", simdutf::OVERLONG, 0},
      {"\xE0\x80\x80", simdutf::OVERLONG, 0},
      {"\xF0\x80\x80\x80", simdutf::OVERLONG, 0},
      {"ab\xE2\x82", simdutf::TOO_SHORT, 2},
      {"\xE2\x82" "a", simdutf::TOO_SHORT, 0},
      {"\xC3\xC3\xA9", simdutf::TOO_SHORT, 0},
      {"\xED\xA0\x80", simdutf::SURROGATE, 0},
      {"\xF4\x90\x80\x80", simdutf::TOO_LARGE, 0},
      {"\xF5\x80\x80\x80", simdutf::TOO_LARGE, 0},
      {"\xF8\x88\x80\x80\x80", simdutf::HEADER_BITS, 0},
      {"\xFF", simdutf::HEADER_BITS, 0},
  };
  // The same faults at every offset across one and two vectors of the widest
  // target, so each lies in every lane and straddles vector boundaries.
  const std::string faults[] = {"\xE2\x82", "\x80", "\xED\xA0\x80", "\xF0\x9F\x98" "a"};
  // Paired with faults by index.
  const simdutf::error_code errors[] = {simdutf::TOO_SHORT, simdutf::TOO_LONG, simdutf::SURROGATE,
                                        simdutf::TOO_SHORT};
  for (size_t f = 0; f < std::size(faults); f++) {
    for (size_t at = 0; at < 140; at++) {
      std::string text(at, 'x');
      // The three-byte character replaces three 'x', so the text keeps its length and the fault
      // still starts at `at`. It also gives the text a non-ASCII start.
      if (at >= 3) text.replace(0, 3, "\xE4\xB8\x80");
      // The 'y' run means a cut-off sequence is ended by ASCII and not by the end of the input,
      // and leaves more text behind the fault.
      cases.push_back({text + faults[f] + std::string(70, 'y'), errors[f], at});
    }
  }
  return cases;
}

TEST(SimdutfUtf8, ValidationReportsTheFaultySequenceOnEveryTarget) {
  const std::vector<ValidationCase> cases = validation_cases();
  for (int64_t target : runnable_targets()) {
    ScopedTargetForTest forced(target);
    for (const ValidationCase& c : cases) {
      const simdutf::result r = simdutf::validate_utf8_with_errors(c.input.data(), c.input.size());
      // PrintToString escapes the bytes, since many of these inputs are not valid text.
      EXPECT_EQ(r.error, c.error) << hwy::TargetName(target) << " " << testing::PrintToString(c.input);
      EXPECT_EQ(r.count, c.position) << hwy::TargetName(target) << " "
                                     << testing::PrintToString(c.input);
    }
  }
}

// Mostly well-formed text of every sequence length, with a few bytes
// overwritten at random so that faults land anywhere.
std::string random_text(std::mt19937& rng, size_t length, int faults) {
  // Sequences of one to four bytes, some near the edge of what is allowed: F4 8F BF BF is
  // U+10FFFF, the highest codepoint, and E0 A4 95 is U+0915, a little above the three-byte minimum
  // of U+0800.
  static const std::vector<std::string> pieces = {
      "a", "Z", " ", "\n", "\x1b", "\xC3\xA9", "\xD7\x90", "\xE4\xB8\x80", "\xE2\x82\xAC",
      "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xE0\xA4\x95"};
  std::string text;
  while (text.size() < length) text += pieces[rng() % pieces.size()];
  // This can cut the last character short, so even text with no faults asked for may end in
  // TOO_SHORT.
  text.resize(length);
  // `faults` is an upper limit: two writes may hit the same place, and a new byte may leave the
  // text valid.
  for (int i = 0; i < faults && !text.empty(); i++) text[rng() % text.size()] = char(rng());
  return text;
}

TEST(SimdutfUtf8, EveryTargetMatchesTheScalarPathOnRandomText) {
  const std::vector<int64_t> targets = runnable_targets();
  for (uint32_t seed = 1; seed <= 300; seed++) {
    std::mt19937 rng(seed);
    // Lengths run from 0 to 399 and the seed asks for 0 to 3 faults, so a quarter of the seeds
    // overwrite nothing.
    const std::string text = random_text(rng, rng() % 400, int(seed % 4));
    const simdutf::result want = simdutf::scalar::validate_utf8_with_errors(text.data(), text.size());
    std::vector<uint32_t> want_out(text.size() + 1);
    const simdutf::result want_conv =
        simdutf::scalar::convert_utf8_to_utf32_with_errors(text.data(), text.size(), want_out.data());
    ASSERT_EQ(want_conv.error, want.error);
    // On an error want_conv.count is an input position, so the codepoints are counted by
    // converting the valid prefix again. For C3 A9 FF the position is 2 but only one codepoint
    // precedes it.
    const size_t want_cps = want.error == simdutf::SUCCESS
                                ? want_conv.count
                                : simdutf::scalar::convert_valid_utf8_to_utf32(text.data(), want.count,
                                                                               want_out.data());
    for (int64_t target : targets) {
      ScopedTargetForTest forced(target);
      const simdutf::result got = simdutf::validate_utf8_with_errors(text.data(), text.size());
      EXPECT_EQ(got.error, want.error) << "seed " << seed << " " << hwy::TargetName(target);
      EXPECT_EQ(got.count, want.count) << "seed " << seed << " " << hwy::TargetName(target);

      std::vector<uint32_t> out(text.size() + 1);
      const simdutf::result conv =
          simdutf::convert_utf8_to_utf32_with_errors(text.data(), text.size(), out.data());
      EXPECT_EQ(conv.error, want_conv.error) << "seed " << seed;
      EXPECT_EQ(conv.count, want_conv.count) << "seed " << seed;
      // Entries past the expected codepoints are left out of the comparison: the vector path
      // stores whole vectors and may leave other values there.
      out.resize(want_cps);
      EXPECT_EQ(out, std::vector<uint32_t>(want_out.begin(), want_out.begin() + want_cps))
          << "seed " << seed << " " << hwy::TargetName(target);
    }
  }
}

}  // namespace

// Long runs of characters of one length, broken at every offset by a
// character of another length, so every run length of the block steps and
// every kind of break between them is converted.
TEST(SimdutfUtf8, RunsOfOneLengthConvertAlikeOnEveryTarget) {
  const std::string runs[] = {"a", "\xD0\x96", "\xE4\xB8\x80", "\xF0\x9F\x98\x80"};
  // The breaks also cover all four lengths. In a run of "a" the ASCII ones change the value but
  // not the length, so that run goes on through them.
  const std::string breaks[] = {"b", "\xC3\xA9", "\xE2\x82\xAC", "\xF4\x8F\xBF\xBF", "\x1b"};
  for (const std::string& run : runs) {
    for (const std::string& interruption : breaks) {
      for (size_t at = 0; at < 24; at++) {
        std::string text;
        // Two breaks with six run characters between them: at = 5 gives runs of 5, 6 and 27. The
        // second is at index 30 at most, so both are in each text, which has 40 codepoints.
        for (size_t i = 0; i < 40; i++) text += i == at || i == at + 7 ? interruption : run;
        std::vector<uint32_t> want(text.size() + 1);
        const simdutf::result want_conv =
            simdutf::scalar::convert_utf8_to_utf32_with_errors(text.data(), text.size(), want.data());
        ASSERT_EQ(want_conv.error, simdutf::SUCCESS);
        want.resize(want_conv.count);
        for (int64_t target : runnable_targets()) {
          ScopedTargetForTest forced(target);
          std::vector<uint32_t> out(text.size() + 1);
          const simdutf::result conv =
              simdutf::convert_utf8_to_utf32_with_errors(text.data(), text.size(), out.data());
          EXPECT_EQ(conv.error, simdutf::SUCCESS);
          // Stops the test on a wrong count, before it is used to resize the buffer.
          ASSERT_EQ(conv.count, want.size()) << hwy::TargetName(target) << " at " << at;
          out.resize(conv.count);
          EXPECT_EQ(out, want) << hwy::TargetName(target) << " " << testing::PrintToString(text);
          // Cleared so that codepoints left from the checked conversion can't make the unchecked
          // one pass.
          out.assign(text.size() + 1, 0);
          // This call requires valid input, which the scalar conversion above has established.
          EXPECT_EQ(simdutf::convert_valid_utf8_to_utf32(text.data(), text.size(), out.data()), want.size());
          out.resize(want.size());
          EXPECT_EQ(out, want) << hwy::TargetName(target) << " valid " << testing::PrintToString(text);
        }
      }
    }
  }
}
