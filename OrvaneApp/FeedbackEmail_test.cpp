/*
 * Pins the exact wording of the subject, with and without a patch number.
 */
#include "OrvaneApp/FeedbackEmail.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(FeedbackEmailTest, SubjectNamesTheVersions) {
  EXPECT_EQ(FeedbackEmail::subject("2.1", {6, 1, 4}), "Orvane 2.1 feedback (Linux 6.1.4)");
  EXPECT_EQ(FeedbackEmail::subject("2.1", {6, 1, 0}), "Orvane 2.1 feedback (Linux 6.1)");
  // The application version is neither trimmed nor replaced, so an empty one leaves two blanks.
  EXPECT_EQ(FeedbackEmail::subject("", {6, 1, 0}), "Orvane  feedback (Linux 6.1)");
  EXPECT_EQ(FeedbackEmail::subject(" 3.0-beta ", {15, 0, 0}), "Orvane  3.0-beta  feedback (Linux 15.0)");
}

}  // namespace
}  // namespace orvane
