/*
 * Checks the replacement of selectors in slide texts, with one text that has a chord and one that
 * has none.
 */
#include "OrvaneApp/welcome/WelcomeSlide.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(WelcomeSlide, EachCommandInBracesIsWrittenAsItsChord) {
  // Echoes the selector in square brackets, which shows that it arrives without its braces and
  // with its colon.
  const welcome::ChordText chords = [](std::string_view selector) { return "[" + std::string(selector) + "]"; };
  EXPECT_EQ(welcome::detailText(WelcomeSlide::fitText, chords),
            "Your screen shows part of a larger space. Press [fitColumnToText:] to fit a terminal to its text, then "
            "swipe to read it all.");
  EXPECT_EQ(welcome::detailText(WelcomeSlide::share, chords), "Tell your friends: https://orvane.dev/");
}

}  // namespace
}  // namespace orvane
