/*
 * Owns one SettingsWindow and passes calls on to it. The window's close callback captures the
 * host, so the destructor clears it before closing a window that is still visible, and that close
 * does not reach the host's own onWillClose.
 */
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"

#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/SettingsPresentation.h"

namespace orvane {

SettingsWindowHost::SettingsWindowHost(SettingsController& controller, SettingsWindowOptions options)
    : window_(std::make_shared<SettingsWindow>(controller, std::move(options))) {
  window_->onWillClose = [this] {
    if (onWillClose) onWillClose();
  };
}

SettingsWindowHost::~SettingsWindowHost() {
  window_->onWillClose = nullptr;
  if (window_->isVisible()) window_->close();
}

void SettingsWindowHost::present() { window_->present(); }

bool SettingsWindowHost::isVisible() const { return window_->isVisible(); }

platform::Rect SettingsWindowHost::frame() const { return window_->contentRect(); }

// Width and height are raised separately: with a least size of 760 by 560, a frame of 700 by 600
// becomes 760 by 600. The origin is kept as given.
void SettingsWindowHost::setFrame(platform::Rect frame) {
  const platform::Size least = window_->contentMinSize();
  window_->setFrameOrigin(frame.origin);
  window_->setContentSize({std::max(frame.size.width, least.width), std::max(frame.size.height, least.height)});
}

SettingsDestination SettingsWindowHost::page() const { return window_->page(); }

void SettingsWindowHost::showPage(SettingsDestination page) { window_->showPage(page); }

void SettingsWindowHost::showImportExport() {
  window_->navigation().activate(SettingsPresentation::target("settings-import"), false);
}

}  // namespace orvane
