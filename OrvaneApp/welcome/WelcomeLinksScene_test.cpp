/*
 * Samples the links slide at chosen seconds and checks which name is hovered, whether its path and
 * preview show, and where the pointer stands. The table walks through all three names and past the
 * last one; the second test covers what each preview says and the pointer's exact place.
 */
#include "OrvaneApp/welcome/WelcomeLinksScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Preview = WelcomeLinksScene::Preview;

WelcomeLinksScene::Frame linksAt(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::links;
  demo.elapsed = t;
  return WelcomeLinksScene::frame(demo);
}

// Gives the first hovered name's index, or -1 when none is, so one number covers both cases in the
// table.
int hovered(const WelcomeLinksScene::Frame& f) {
  for (size_t i = 0; i < f.names.size(); ++i) {
    if (f.names[i].hovered) return static_cast<int>(i);
  }
  return -1;
}

// At 2.5 the hover has ended and the preview is already full, which pins both bounds at once. At
// 21.0 a fourth cycle begins, in which nothing is hovered or previewed.
TEST(WelcomeLinksSceneTest, Cycles) {
  struct {
    double t;
    int hovered;
    bool label;
    bool previewShown;
    bool previewFull;
  } cases[] = {
      {0.5, -1, false, false, false},  {0.7, 0, true, false, false},  {1.0, 0, true, false, false},
      {2.5, -1, false, true, true},    {4.5, -1, false, true, true},  {8.0, 1, true, false, false},
      {9.5, -1, false, true, true},    {15.0, 2, true, false, false}, {18.0, -1, false, true, true},
      {21.0, -1, false, false, false},
  };
  for (const auto& c : cases) {
    auto f = linksAt(c.t);
    EXPECT_EQ(hovered(f), c.hovered) << c.t;
    EXPECT_EQ(f.pathLabel.has_value(), c.label) << c.t;
    EXPECT_EQ(f.previewOpacity > 0, c.previewShown) << c.t;
    if (c.previewFull) {
      EXPECT_EQ(f.previewOpacity, 1) << c.t;
      EXPECT_EQ(f.previewScale, 1) << c.t;
    }
  }
  EXPECT_EQ(*linksAt(1.0).pathLabel, "~/Projects/files/orvane.png");
  EXPECT_GT(linksAt(0.5).pointerOpacity, 0);
  EXPECT_LT(linksAt(0.5).pointerOpacity, 1);
  EXPECT_EQ(linksAt(2.5).pointerOpacity, 0);
}

TEST(WelcomeLinksSceneTest, PreviewsAndPointer) {
  auto image = linksAt(4.5);
  EXPECT_EQ(image.preview, Preview::image);
  EXPECT_EQ(image.previewTitle, "orvane.png");
  EXPECT_EQ(image.openLabel, "Open with Image Viewer");
  auto folder = linksAt(9.5);
  EXPECT_EQ(folder.preview, Preview::folder);
  EXPECT_EQ(folder.previewTitle, "assets");
  EXPECT_EQ(folder.openLabel, "Open in Files");
  EXPECT_EQ(linksAt(18).preview, Preview::text);
  EXPECT_EQ(linksAt(22).preview, Preview::text) << "a fourth cycle still shows the text";
  EXPECT_EQ(linksAt(22).index, 2);

  // 60 % along "assets/", on the middle of listing line 2.
  auto pointer = linksAt(8.0).pointer;
  // The hand's frame starts 8 left of and 2 above the point it marks: x is 57 + 32.76 - 8 = 81.76
  // and y is 64 + 40 + 8 - 2 = 110.
  EXPECT_DOUBLE_EQ(pointer.frame.origin.x, 42 + 15 + 7.8 * 7 * 0.6 - 8);
  EXPECT_DOUBLE_EQ(pointer.frame.origin.y, 52 + 12 + 20 * 2 + 8 - 2);
}

}  // namespace
}  // namespace orvane
