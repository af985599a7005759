#include "OrvaneApp/terminal/TerminalSettings.h"

#include "OrvaneApp/terminal/TerminalLink.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane {

TerminalSettings::TerminalSettings(std::string sshPath, std::string remoteDownloads, std::string scrollback)
    : linkPolicy(std::make_shared<TerminalLink::Policy>()),
      sshPath_(std::move(sshPath)),
      remoteDownloads_(std::move(remoteDownloads)),
      scrollback_(std::move(scrollback)) {}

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
