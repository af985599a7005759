/*
 * Runs two decisions of the toolkit renderer through tables of cases: which renderer to name, and
 * which GDK debug flags to set while the display opens. The cases carry their own facts and flags,
 * so this code sets no environment variable and needs no device node.
 */
#include "platform/appkit/ToolkitRenderer.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(ToolkitRenderer, CairoWhereOpenGLCanOnlyBeSoftwareUnlessTheUserNamedOne) {
  struct Case {
    ToolkitRendererFacts facts;
    std::optional<std::string_view> renderer;
  };
  const Case cases[] = {
      {{.gpuDeviceNode = true}, std::nullopt},
      {{.gpuDeviceNode = false}, "cairo"},
      {{.softwareRequested = true, .gpuDeviceNode = true}, "cairo"},
      {{.rendererNamed = true, .gpuDeviceNode = false}, std::nullopt},
      {{.rendererNamed = true, .softwareRequested = true}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkitRendererFor(c.facts), c.renderer)
        << c.facts.rendererNamed << c.facts.softwareRequested << c.facts.gpuDeviceNode;
  }
}

TEST(ToolkitRenderer, GdkOpensTheDisplayWithoutOpenGLOnlyUnderCairo) {
  struct Case {
    std::optional<std::string_view> renderer;
    const char* current;
    std::optional<std::string> flags;
  };
  // An expected nullopt means the flags stay as they are, also where gl-disable is already listed,
  // after a comma or a colon. Names count whole: gl-disabled-not merely begins like the flag, so
  // gl-disable is still appended.
  const Case cases[] = {
      {"cairo", nullptr, "gl-disable"},
      {"cairo", "", "gl-disable"},
      {"cairo", "events", "events,gl-disable"},
      {"cairo", "gl-disable", std::nullopt},
      {"cairo", "events:gl-disable", std::nullopt},
      {"cairo", "gl-disabled-not", "gl-disabled-not,gl-disable"},
      {std::nullopt, nullptr, std::nullopt},
      {"gl", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkitDebugFlagsWhileOpening(c.renderer, c.current), c.flags)
        << c.renderer.value_or("none") << " " << (c.current ? c.current : "unset");
  }
}

}  // namespace
}  // namespace orvane::platform
