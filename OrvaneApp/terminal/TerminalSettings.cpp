#include "OrvaneApp/terminal/TerminalSettings.h"

#include "OrvaneApp/terminal/TerminalLink.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane {

namespace {

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TerminalCellMetrics> TerminalCellWidths::metrics(double scale) const {
  const auto found = cells_.find(scale);
  if (found == cells_.end()) return std::nullopt;
  return found->second;
}

void TerminalCellWidths::setFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  cells_.clear();
}

TerminalSettings::TerminalSettings(std::string sshPath, std::string remoteDownloads, std::string scrollback)
    : linkPolicy(std::make_shared<TerminalLink::Policy>()),
      sshPath_(std::move(sshPath)),
      remoteDownloads_(std::move(remoteDownloads)),
      scrollback_(std::move(scrollback)) {}

bool TerminalSettings::applySetting(std::string_view key, std::string_view value) {
  // A number that does not parse keeps the current value.
  if (key == "layout.chrome-width") {
    if (auto n = parseInt(value)) chromeWidth = *n;
  } else if (key == "layout.chrome-opacity") {
    if (auto n = parseInt(value)) chromeOpacity = std::clamp(*n, 0, 100);
  } else if (key == "layout.chrome-tint") {
    if (auto n = parseInt(value)) chromeTint = std::clamp(*n, 0, 100);
  } else if (key == "layout.chrome-color") {
    chromeTintSource = std::string(value);
  } else if (key == "links.file-action") {
    linkFileAction = linkFileActionNamed(value).value_or(TerminalLinkFileAction::open);
  } else if (key == "focus.cycle-window") {
    cycleWindowPanes = value == "true";
  } else {
    return false;
  }
  return true;
}

void TerminalSettings::applyFont(double size, std::string_view family, std::string_view paddingX) {
  fontSize = size;
  previewFontScale = std::isfinite(size) && size > 0 ? size * 0.0625 : 1.0;
  std::string key(family);
  key += '\x1f';
  char number[32];
  const auto written = std::to_chars(number, number + sizeof number, size);
  key.append(number, written.ptr);
  key += '\x1f';
  key += paddingX;
  cellWidths.setFont(std::move(key));
}

}  // namespace orvane
