#include "platform/corevideo/DisplayLink.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane::platform {
namespace {

TEST(DisplayLink, AWindowWithoutAFrameClockHasNoLink) {
  Window window(makeRect(0, 0, 100, 100));
  int ticks = 0;
  EXPECT_EQ(DisplayLink::create(window, [&] { ++ticks; }), nullptr);
  window.makeKeyAndOrderFront();  // still headless: no backend factory
  EXPECT_EQ(DisplayLink::create(window, [&] { ++ticks; }), nullptr);
}

}  // namespace
}  // namespace orvane::platform
