#include "platform/windowserver/window_blur.h"

#include <gtest/gtest.h>

#include "platform/windowserver/window_blur_test_util.h"

namespace orvane::windowserver {
namespace {

TEST_F(X11BlurTest, WithoutTheManagersAnnouncementNothingIsAsked) {
  EXPECT_FALSE(window_blur_supported(window_));
  EXPECT_FALSE(window_blur_set(window_, 20));
  EXPECT_FALSE(hinted());
}

TEST_F(X11BlurTest, AnAnnouncementWithoutCompositingIsNotEnough) {
  announce(false);
  EXPECT_FALSE(window_blur_supported(window_));
  EXPECT_FALSE(window_blur_set(window_, 20));
  EXPECT_FALSE(hinted());
}

TEST_F(X11BlurTest, AnAnnouncingManagerGetsTheHintAndLosesItAtRadiusZero) {
  announce();
  EXPECT_TRUE(window_blur_supported(window_));
  struct Case {
    int32_t radius;
    bool hinted;
  };
  for (Case c : {Case{20, true}, Case{0, false}, Case{-2, true}, Case{7, true}}) {
    EXPECT_TRUE(window_blur_set(window_, c.radius)) << c.radius;
    EXPECT_EQ(hinted(), c.hinted) << c.radius;
  }
}

TEST(WindowBlur, AHostWindowIsFoundOnlyThroughTheResolver) {
  int host = 0;
  EXPECT_FALSE(window_blur_resolve(&host));
  window_blur_set_resolver([](void* window) -> std::optional<X11Window> {
    if (*static_cast<int*>(window) == 0) return X11Window{};  // not shown yet
    return X11Window{.display = window, .window = 5};
  });
  EXPECT_FALSE(window_blur_resolve(&host));
  host = 1;
  ASSERT_TRUE(window_blur_resolve(&host));
  EXPECT_EQ(window_blur_resolve(&host)->window, 5u);
  EXPECT_FALSE(window_blur_resolve(nullptr));
  window_blur_set_resolver(nullptr);
}

}  // namespace
}  // namespace orvane::windowserver
