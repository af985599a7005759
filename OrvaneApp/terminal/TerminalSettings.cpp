/*
 * Sets up the shared settings with the standard link policy, and applies font changes.
 */
#include "OrvaneApp/terminal/TerminalSettings.h"

#include "OrvaneApp/terminal/TerminalLink.h"

#include <utility>

namespace orvane {

TerminalSettings::TerminalSettings(std::string sshPath, std::string remoteDownloads, std::string scrollback)
    : linkPolicy(std::make_shared<TerminalLink::Policy>()),
      sshPath_(std::move(sshPath)),
      remoteDownloads_(std::move(remoteDownloads)),
      scrollback_(std::move(scrollback)) {}

// Preview scale and cell memory follow the font here, so change fonts through this call.
void TerminalSettings::applyFont(double size, std::string fontKey) {
  fontSize = size;
  previewFontScale = PreviewScale::fontScale(size);
  cellWidths.setFont(std::move(fontKey));
}

}  // namespace orvane
