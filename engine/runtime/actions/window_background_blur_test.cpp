#include "engine/runtime/actions/window_background_blur.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"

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

}  // namespace
}  // namespace plinket::runtime
