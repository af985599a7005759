/*
 * Checks the ssh slide's frame at chosen moments. One test follows the terminal from the first
 * prompt to the finished copy and round to the start of the loop, the other the upload card, the
 * dragged file and the pointer. Each sample builds a fresh demo, so their order does not matter.
 */
#include "OrvaneApp/welcome/WelcomeSshScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

WelcomeSshScene::Frame sshAt(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::ssh;
  demo.elapsed = t;
  return WelcomeSshScene::frame(demo);
}

// Adds each line's flag as 0 or 1. A frame should show exactly one cursor, however many lines it
// has.
int cursors(const WelcomeSshScene::Frame& f) {
  int n = 0;
  for (const auto& line : f.lines) n += line.cursor;
  return n;
}

TEST(WelcomeSshSceneTest, Timeline) {
  EXPECT_EQ(WelcomeSshScene::remotePath.size(), 52u);
  auto start = sshAt(0);
  ASSERT_EQ(start.lines.size(), 1u);
  // Nothing has been typed yet at 0, so only the prompt stands.
  EXPECT_EQ(start.lines[0].text, "website % ");
  EXPECT_EQ(start.columnTitle, "~/Projects/website");

  auto before = sshAt(2.0);
  EXPECT_EQ(before.lines.size(), 1u);
  EXPECT_TRUE(before.lines[0].cursor);
  auto connected = sshAt(2.1);
  // Command, login message and remote prompt. The assert guards the index 2 used below.
  ASSERT_EQ(connected.lines.size(), 3u);
  EXPECT_EQ(connected.columnTitle, "devbox");
  EXPECT_EQ(cursors(connected), 1);
  EXPECT_TRUE(connected.lines[2].cursor);
  EXPECT_EQ(connected.lines[2].prompt, "ada@devbox:~$ ");

  // 8.59 and 8.6 show that the path arrives whole, with no part of it typed before.
  EXPECT_EQ(sshAt(8.59).lines[2].text, "cp ");
  EXPECT_EQ(sshAt(8.6).lines[2].text, "cp " + std::string(WelcomeSshScene::remotePath));
  EXPECT_EQ(sshAt(9.8).lines[2].text, "cp " + std::string(WelcomeSshScene::remotePath) + ".");

  auto done = sshAt(10.4);
  ASSERT_EQ(done.lines.size(), 4u);
  EXPECT_EQ(cursors(done), 1);
  EXPECT_TRUE(done.lines[3].cursor);
  EXPECT_EQ(done.lines[3].text, "");
  // The slide's loop lasts 16 seconds, so 16 shows the same single line as 0.
  EXPECT_EQ(sshAt(16).lines.size(), 1u) << "the loop starts over";
}

TEST(WelcomeSshSceneTest, UploadDragAndPointer) {
  auto mid = sshAt(7.15);
  // The upload runs from 6.2 to 8.1, and 7.15 is its middle: 0.95 of 1.9 seconds.
  EXPECT_NEAR(mid.uploadProgress, 0.5, 1e-12);
  EXPECT_EQ(mid.caption, "1.2 MB of 2.4 MB (50%)");
  EXPECT_EQ(mid.coverOpacity, 1);
  EXPECT_EQ(sshAt(6.2).caption, "0.0 MB of 2.4 MB (0%)");
  EXPECT_EQ(sshAt(9).caption, "2.4 MB of 2.4 MB (100%)");
  EXPECT_EQ(sshAt(9).coverOpacity, 0);
  EXPECT_EQ(mid.cardTitle, "Uploading report.csv to devbox");

  auto early = sshAt(3);
  // The drag starts at 3.6, so at 3 the file still waits beyond the left edge, at x -134.
  EXPECT_LT(early.ghostOrigin.x, 0);
  EXPECT_LT(early.pointer.frame.maxX(), 0);
  auto dropped = sshAt(5.6);
  // The drag has just ended: 590 - 134 gives 456 and 366 - 100 gives 266.
  EXPECT_EQ(dropped.ghostOrigin, (platform::Point{456, 266}));
  EXPECT_DOUBLE_EQ(dropped.pointer.scale, 0.86) << "pressed during the drag";
  // The release takes from 5.7 to 5.8, so the pointer is back at full size here.
  EXPECT_DOUBLE_EQ(sshAt(5.8).pointer.scale, 1);
  EXPECT_EQ(sshAt(5.9).ghostOpacity, 0);
  EXPECT_EQ(sshAt(6.3).pointerOpacity, 0);
}

}  // namespace
}  // namespace orvane
