// The engine's reads beyond plain text, without a surface and after it.
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using namespace testing;

TEST(TerminalSurfaceReads, WithoutASurfaceNothingIsRead) {
  EXPECT_EQ(terminalOutputHistory(nullptr, 10), std::nullopt);
  EXPECT_FALSE(zindle_surface_feed_history(nullptr, nullptr, 0));
  EXPECT_EQ(terminalReadScreen(nullptr, true, true, 0), std::nullopt);
  EXPECT_EQ(terminalInputState(nullptr), std::nullopt);
  EXPECT_EQ(terminalCommandInputs(nullptr, 3), std::nullopt);
  EXPECT_FALSE(terminalReadCommand(nullptr, false, 0, 1));

  // A surface that was shut down is no longer one.
  ViewFixture f;
  f.enter();
  plinket_surface_t gone = f.view->surface();
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(zindle_surface_feed_history(gone, nullptr, 0));
  f.view->shutdown();
  EXPECT_EQ(terminalOutputHistory(gone, 0), std::nullopt);
  EXPECT_EQ(terminalReadScreen(gone, false, false, 0), std::nullopt);
  EXPECT_FALSE(terminalReadCommand(gone, true, 0, 1));
}

}  // namespace
}  // namespace orvane
