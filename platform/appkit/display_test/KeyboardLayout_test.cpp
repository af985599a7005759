// The keyboard layout as the X server changes it: a new keymap and another
// layout group chosen are both announced, and nothing after the token goes.
#include "platform/appkit/KeyboardLayout.h"

#include <X11/XKBlib.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/appkit/Application.h"

namespace orvane::platform {
namespace {

// Runs the main context until `done`, for a few seconds at most.
bool pumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

TEST(KeyboardLayoutDisplay, ANewKeymapAndAnotherGroupAreAnnounced) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  if (std::system("setxkbmap -layout us,de 2>/dev/null") != 0) GTEST_SKIP() << "needs setxkbmap";
  int changes = 0;
  auto token = KeyboardLayout::observe([&] { ++changes; });
  ASSERT_EQ(std::system("setxkbmap -layout us,ru"), 0);
  EXPECT_TRUE(pumpUntil([&] { return changes > 0; })) << "a new keymap went unannounced";

  changes = 0;
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XkbLockGroup(other, XkbUseCoreKbd, 1);
  XSync(other, False);
  EXPECT_TRUE(pumpUntil([&] { return changes > 0; })) << "the second group went unannounced";

  token.reset();
  changes = 0;
  XkbLockGroup(other, XkbUseCoreKbd, 0);
  XSync(other, False);
  XCloseDisplay(other);
  pumpUntil([] { return !g_main_context_pending(nullptr); });
  EXPECT_EQ(changes, 0);
  std::system("setxkbmap -layout us");
}

}  // namespace
}  // namespace orvane::platform
