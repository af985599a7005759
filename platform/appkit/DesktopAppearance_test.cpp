/*
 * Checks the defaults that desktop appearance and secure keyboard entry fall back to when the
 * process has no display.
 */
#include "platform/appkit/DesktopAppearance.h"

#include <gtest/gtest.h>

#include "platform/appkit/SecureKeyboardEntry.h"

namespace orvane::platform {
namespace {

TEST(DesktopAppearance, WithoutADisplayItIsLightAndNeverChanges) {
  int changes = 0;
  auto token = DesktopAppearance::observe([&] { ++changes; });
  EXPECT_FALSE(DesktopAppearance::isDark());
  EXPECT_FALSE(DesktopAppearance::isHighContrast());
  EXPECT_EQ(changes, 0);
}

TEST(SecureKeyboardEntry, WithoutADisplayItIsUnavailableAndNeverActive) {
  EXPECT_FALSE(SecureKeyboardEntry::isAvailable());
  // The request is remembered although it cannot take effect, hence enabled but not active.
  SecureKeyboardEntry::setEnabled(true);
  EXPECT_TRUE(SecureKeyboardEntry::isEnabled());
  EXPECT_FALSE(SecureKeyboardEntry::isActive());
  // Turned off again, as the static switch would outlast this test.
  SecureKeyboardEntry::setEnabled(false);
}

}  // namespace
}  // namespace orvane::platform
