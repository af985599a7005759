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

}  // namespace
}  // namespace orvane::platform
