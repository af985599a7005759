/*
 * Pins the exact subject and link texts for fixed versions.
 */
#include "OrvaneApp/settings/model/FeedbackEmail.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(FeedbackEmailTest, SubjectAndLink) {
  EXPECT_EQ(FeedbackEmail::subject("1.4", {6, 1, 0}), "Orvane 1.4 feedback (Linux 6.1)");
  EXPECT_EQ(FeedbackEmail::subject("1.4", {6, 1, 3}), "Orvane 1.4 feedback (Linux 6.1.3)");
  // The blank and "&" must be escaped, since a bare "&" would end the subject field; parentheses
  // stay as they are.
  EXPECT_EQ(FeedbackEmail::url("1.4 beta&x", {6, 1, 0}),
            "mailto:feedback@orvane.dev?subject=Orvane%201.4%20beta%26x%20feedback%20(Linux%206.1)");
  EXPECT_GT(FeedbackEmail::currentSystem().major, 0);
}

}  // namespace
}  // namespace orvane
