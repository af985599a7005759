#include "engine/runtime/actions/window_background_blur.h"

#include <gtest/gtest.h>

#include "engine/plinket.h"
#include "engine/runtime/runtime_test_util.h"
#include "platform/windowserver/window_blur_test_util.h"

namespace plinket::runtime {
namespace {

TEST(WindowBackgroundBlurTest, RadiusForTheBlurSettingOnlyWhenTranslucent) {
  struct Case {
    std::string_view blur;
    std::string_view opacity;
    std::optional<int32_t> radius;
  };
  const Case cases[] = {
      {"true", "1.0", std::nullopt},
      {"true", "0.8", 20},
      {"false", "0.8", 0},
      {"macos-glass-regular", "0.8", -1},
      {"macos-glass-clear", "0.5", -2},
      {"35", "0.9", 35},
  };
  for (const Case& c : cases) {
    config::TestConfig record;
    config::test_parse_argv(record, {"--background-blur=" + std::string(c.blur),
                                     "--background-opacity=" + std::string(c.opacity)});
    EXPECT_EQ(window_background_blur_radius(record.config), c.radius) << c.blur << " " << c.opacity;
  }
}

using WindowBackgroundBlurHint = orvane::windowserver::X11BlurTest;

// Through the C interface onto a window of the test's own, found by the
// application's resolver, with a window manager that announces the hint.
TEST_F(WindowBackgroundBlurHint, TheAppsBlurSettingReachesTheWindow) {
  announce();
  static orvane::windowserver::X11Window* shown = nullptr;
  shown = &window_;
  orvane::windowserver::window_blur_set_resolver(
      [](void*) -> std::optional<orvane::windowserver::X11Window> { return *shown; });
  TestApp app;
  config::Config& config = app.embedded->config;
  struct Case {
    config::BackgroundBlurKind blur;
    double opacity;
    bool hinted;
  };
  // An opaque window is left as it is, whatever the blur says.
  for (Case c : {Case{config::BackgroundBlurKind::true_, 1.0, false},
                 Case{config::BackgroundBlurKind::true_, 0.8, true},
                 Case{config::BackgroundBlurKind::false_, 1.0, true},
                 Case{config::BackgroundBlurKind::false_, 0.8, false},
                 Case{config::BackgroundBlurKind::macos_glass_clear, 0.5, true}}) {
    config.background_blur.kind = c.blur;
    config.background_opacity = c.opacity;
    plinket_set_window_background_blur(app.embedded, &window_);
    EXPECT_EQ(hinted(), c.hinted) << static_cast<int>(c.blur) << " " << c.opacity;
  }
  orvane::windowserver::window_blur_set_resolver(nullptr);
}

}  // namespace
}  // namespace plinket::runtime
