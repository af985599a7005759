#include "platform/appkit/ToolkitRenderer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace orvane::platform {

namespace {

bool gpuDeviceNodeExists() {
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> toolkitRendererFor(const ToolkitRendererFacts& facts) {
  if (facts.rendererNamed) return std::nullopt;
  if (facts.softwareRequested || !facts.gpuDeviceNode) return "cairo";
  return std::nullopt;
}

void toolkitRendererChoose() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  const ToolkitRendererFacts facts{
      .rendererNamed = std::getenv("GSK_RENDERER") != nullptr,
      .softwareRequested = software != nullptr && *software != '\0' && std::strcmp(software, "0") != 0,
      .gpuDeviceNode = gpuDeviceNodeExists()};
  if (const auto renderer = toolkitRendererFor(facts)) setenv("GSK_RENDERER", std::string(*renderer).c_str(), 1);
}

}  // namespace orvane::platform
