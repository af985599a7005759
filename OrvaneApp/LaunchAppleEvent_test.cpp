/*
 * Expects the launch event's four-character codes as 32-bit numbers with the first character in
 * the highest byte, so "O" (0x4F) leads 0x4F72766E.
 */
#include "OrvaneApp/LaunchAppleEvent.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(LaunchAppleEventTest, CodesAreBigEndianCharacters) {
  EXPECT_EQ(LaunchAppleEvent::eventID, 1332761714u);
  EXPECT_EQ(LaunchAppleEvent::created, 1668445284u);
  EXPECT_EQ(LaunchAppleEvent::source, 1936876389u);
  EXPECT_EQ(LaunchAppleEvent::eventClass, 0x4F72766Eu);  // "Orvn"
  EXPECT_EQ(LaunchAppleEvent::focus, 0x666F6373u);       // "focs"
}

}  // namespace
}  // namespace orvane
