// How a pane presents itself: its title (the user's wins over the
// program's), its font zoom, how it dims while another pane has focus, and
// the colours drawn over it.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>

#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/base/TerminalTextSearch.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Alert.h"

namespace orvane {

void TerminalView::setCustomTitle(std::optional<std::string> title) {
  // Invalid bytes become replacement characters before the one cleaning
  // step that every name and title takes.
  customTitle_ = title ? TerminalSession::normalizedTitle(terminalRepairUtf8(*title)) : std::nullopt;
  if (TerminalPanelHost* p = panel()) p->titleChanged();
}

void TerminalView::setAlias(std::optional<std::string> alias) {
  alias_ = std::move(alias);
  if (TerminalPanelHost* p = panel()) p->titleChanged();
}

std::optional<CanvasTerminalPane::GridSize> TerminalView::surfaceGrid() const {
  if (surface_ == nullptr) return std::nullopt;
  const plinket_surface_metrics_s size = plinket_surface_size(surface_);
  return GridSize{size.columns, static_cast<double>(size.cell_width_px), size.rows,
                  static_cast<double>(size.cell_height_px)};
}

std::optional<std::string> TerminalView::viewportText() const { return readText(TerminalTextRange::viewport()); }

int TerminalView::displayWidth(char32_t character) const {
  std::string text;
  icu::UnicodeString(static_cast<UChar32>(character)).toUTF8String(text);
  return TerminalTextMetrics::width(text);
}

std::shared_ptr<platform::View> TerminalView::makeSearchBar() const {
  if (!settings_->shortcuts) return TerminalSearchBar::make();
  return TerminalSearchBar::make(*settings_->shortcuts, "Find in terminal");
}

void TerminalView::refreshSurface() {
  if (surface_ != nullptr) terminalSurfaceCalls().refresh(surface_);
}

void TerminalView::promptForTitle() {
  // The prompt runs the main loop, where the pane may close: the question
  // goes with it, unanswered.
  const auto keep = weakSelf().lock();
  const size_t level = platform::Alert::modalLevel();
  bool closed = false;
  const auto untilClosed = untilShutdown([&closed, level] {
    closed = true;
    platform::Alert::endModal(level);
  });
  const std::optional<std::string> entered = environment_->promptForText(
      "Set Title", "The title is for display only; programs will not change it. Leave it empty to use the program title.",
      paneTitle(), "Set", window());
  if (entered && !closed) setCustomTitle(*entered);
}

void TerminalView::setZoomFactor(double factor) {
  if (factor == zoomFactor_) return;
  zoomFactor_ = factor;
  if (onZoomChange) onZoomChange();
}

bool TerminalView::fontZoomed() const { return std::abs(zoomFactor_ - 1.0) > 0.0005; }

void TerminalView::setPaneFocused(bool focused) {
  if (focused == isPaneFocused_) return;
  isPaneFocused_ = focused;
  if (TerminalPanelHost* p = panel()) p->updateAppearance();
}

// Restyles on every assignment, so a settings change shows at once.
void TerminalView::setInactiveDimming(int percent) {
  inactiveDimming_ = std::clamp(percent, 0, 100);
  if (TerminalPanelHost* p = panel()) p->updateAppearance();
}

CanvasColor TerminalView::dimmingBackground() const {
  std::optional<TerminalColor> color = paneBackground_;
  if (!color) {
    if (auto* w = dynamic_cast<TerminalPaneWindow*>(window())) color = w->configuredBackground();
  }
  const TerminalColor c = color.value_or(TerminalColor{});
  return {c.red, c.green, c.blue, 1};
}

std::optional<CanvasColor> TerminalView::agentChannelColor() const {
  const auto* w = dynamic_cast<const TerminalPaneWindow*>(window());
  if (w == nullptr) return std::nullopt;
  const TerminalColor c = w->agentChannelColor();
  return CanvasColor{c.red, c.green, c.blue, 1};
}

TerminalColor TerminalView::imageForeground() const {
  if (paneForeground_) return *paneForeground_;
  if (auto* w = dynamic_cast<TerminalPaneWindow*>(window())) {
    if (auto color = w->configuredForeground()) return *color;
  }
  return {1, 1, 1};
}

}  // namespace orvane
