#include "OrvaneApp/window/DesktopWindowChrome.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "engine/plinket.h"
#include "platform/appkit/Screens.h"
#include "platform/appkit/WindowBlur.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

std::string frameKey(const std::string& name) { return "NSWindow Frame " + name; }

}  // namespace

DesktopWindowChrome::DesktopWindowChrome(plinket_app_t app, std::shared_ptr<platform::UserDefaults> defaults)
    : app_(app), defaults_(std::move(defaults)) {}

void DesktopWindowChrome::applyBlur(platform::Window& window) { plinket_set_window_background_blur(app_, &window); }

void DesktopWindowChrome::clearBlur(platform::Window& window) { platform::windowBlurClear(window); }

platform::TitlebarDoubleClick DesktopWindowChrome::doubleClickAction() const {
  return platform::titlebarDoubleClickAction();
}

bool DesktopWindowChrome::savesPower() const { return AmbientMotion::savesPower(); }

std::optional<platform::Rect> DesktopWindowChrome::savedFrame(const std::string& name) const {
  const std::optional<std::string> text = defaults_ ? defaults_->string(frameKey(name)) : std::nullopt;
  return text ? frameOfText(*text) : std::nullopt;
}

void DesktopWindowChrome::saveFrame(const std::string& name, platform::Rect frame) {
  if (defaults_) defaults_->set(frameKey(name), frameText(frame));
}

std::vector<platform::Rect> DesktopWindowChrome::visibleScreenFrames() const { return platform::screenVisibleFrames(); }

std::string DesktopWindowChrome::frameText(platform::Rect frame) {
  return fmt::format("{} {} {} {}", std::lround(frame.origin.x), std::lround(frame.origin.y),
                     std::lround(frame.size.width), std::lround(frame.size.height));
}

std::optional<platform::Rect> DesktopWindowChrome::frameOfText(std::string_view text) {
  double values[4] = {};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (double& value : values) {
    while (at < end && *at == ' ') ++at;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    at = next;
  }
  if (at != end || !(values[2] > 0) || !(values[3] > 0)) return std::nullopt;
  return platform::makeRect(values[0], values[1], values[2], values[3]);
}

}  // namespace orvane
