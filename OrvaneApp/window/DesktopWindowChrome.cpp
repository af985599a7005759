/*
 * Keeps window frames as text in the user's defaults, and passes the blur, title-bar, power and
 * screen questions on to the engine, the platform and AmbientMotion. A frame goes out through
 * frameText and comes back through frameOfText, so the two must agree on the order of the numbers.
 * Without defaults nothing is stored and savedFrame finds none.
 */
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

std::optional<TerminalSession::Frame> DesktopWindowChrome::savedFrame(const std::string& name) const {
  const std::optional<std::string> text = defaults_ ? defaults_->string(frameKey(name)) : std::nullopt;
  return text ? frameOfText(*text) : std::nullopt;
}

void DesktopWindowChrome::saveFrame(const std::string& name, const TerminalSession::Frame& frame) {
  if (defaults_) defaults_->set(frameKey(name), frameText(frame));
}

std::vector<platform::Rect> DesktopWindowChrome::visibleScreenFrames() const { return platform::screenVisibleFrames(); }

std::string DesktopWindowChrome::frameText(const TerminalSession::Frame& frame) {
  std::string text = fmt::format("{} {} {} {}", std::lround(frame.x), std::lround(frame.y), std::lround(frame.width),
                                 std::lround(frame.height));
  // The scale is not rounded as the four numbers before it are: to_chars writes the shortest text
  // that reads back as the same double, so 1.5 stays "1.5" in every locale.
  if (frame.scale) {
    char scale[32];
    const auto written = std::to_chars(scale, scale + sizeof scale, *frame.scale);
    if (written.ec == std::errc()) text += " " + std::string(scale, written.ptr);
  }
  return text;
}

std::optional<TerminalSession::Frame> DesktopWindowChrome::frameOfText(std::string_view text) {
  // x, y, width, height, and the scale where the text has one.
  double values[5] = {};
  size_t count = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (count < 5) {
    while (at < end && *at == ' ') ++at;
    // Text that ends after four numbers has no scale. Text that ends sooner goes on to from_chars,
    // which fails on an empty range.
    if (at == end && count == 4) break;
    const auto [next, error] = std::from_chars(at, end, values[count]);
    // from_chars reads "nan" and "inf" as numbers, hence the finite check. In "1,5 2 3 4" it stops
    // the first number at the comma, and the next read fails there.
    if (error != std::errc() || !std::isfinite(values[count])) return std::nullopt;
    at = next;
    ++count;
  }
  if (at != end || !(values[2] > 0) || !(values[3] > 0) || (count == 5 && !(values[4] > 0))) return std::nullopt;
  TerminalSession::Frame frame{values[0], values[1], values[2], values[3]};
  if (count == 5) frame.scale = values[4];
  return frame;
}

}  // namespace orvane
