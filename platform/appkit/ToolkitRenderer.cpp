#include "platform/appkit/ToolkitRenderer.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace orvane::platform {

namespace {

// GDK_DEBUG before the display's opening changed it; unset when it was.
std::optional<std::optional<std::string>>& savedDebugFlags() {
  static std::optional<std::optional<std::string>> saved;
  return saved;
}

// Whether GSK_RENDERER is this process's choice rather than the user's.
bool& rendererChosen() {
  static bool chosen = false;
  return chosen;
}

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
  const auto renderer = toolkitRendererFor(facts);
  if (renderer) setenv("GSK_RENDERER", std::string(*renderer).c_str(), 1);
  rendererChosen() = renderer.has_value();
  const char* current = std::getenv("GDK_DEBUG");
  if (const auto flags = toolkitDebugFlagsWhileOpening(renderer, current)) {
    savedDebugFlags() = current != nullptr ? std::optional<std::string>(current) : std::nullopt;
    setenv("GDK_DEBUG", flags->c_str(), 1);
  }
}

std::optional<std::string> toolkitDebugFlagsWhileOpening(std::optional<std::string_view> renderer,
                                                         const char* current) {
  if (renderer != "cairo") return std::nullopt;
  const std::string flags = current != nullptr ? current : "";
  // GDK splits its flags at ":", ";", "," and spaces.
  const auto separator = [](char c) { return c == ':' || c == ';' || c == ',' || c == ' ' || c == '\t'; };
  for (size_t at = flags.find("gl-disable"); at != std::string::npos; at = flags.find("gl-disable", at + 1)) {
    const size_t end = at + std::strlen("gl-disable");
    if ((at == 0 || separator(flags[at - 1])) && (end == flags.size() || separator(flags[end]))) return std::nullopt;
  }
  return flags.empty() ? std::string("gl-disable") : flags + ",gl-disable";
}

void toolkitRendererDisplayOpened() {
  GdkDisplay* display = gdk_display_get_default();
  if (rendererChosen() && display != nullptr) {
    // GSK reads the variable once, for the first renderer it makes, and
    // keeps that choice for every window after; the programs then get the
    // environment the user started the application with.
    GdkSurface* surface = gdk_surface_new_toplevel(display);
    if (GskRenderer* renderer = gsk_renderer_new_for_surface(surface)) {
      gsk_renderer_unrealize(renderer);
      g_object_unref(renderer);
    }
    gdk_surface_destroy(surface);
    unsetenv("GSK_RENDERER");
    rendererChosen() = false;
  }
  auto& saved = savedDebugFlags();
  if (!saved) return;
  // An existing variable is replaced in place, and one removed leaves the
  // environment's array where the engine found it.
  if (*saved) {
    setenv("GDK_DEBUG", (*saved)->c_str(), 1);
  } else {
    unsetenv("GDK_DEBUG");
  }
  saved.reset();
}

}  // namespace orvane::platform
