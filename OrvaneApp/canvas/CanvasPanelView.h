// The rounded container of one terminal pane on a canvas. It holds the
// terminal view and what is drawn over it; the canvas creates one per
// terminal leaf and places it, and a terminal finds its canvas through it
// (as its `TerminalPanelHost`, answering from the panel and its canvas).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/canvas/PaneStack.h"
#include "OrvaneApp/terminal/CanvasTerminalPane.h"
#include "OrvaneApp/terminal/TerminalPanelHost.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/ui/SecureInputBadge.h"
#include "platform/appkit/View.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

class SidebarLabel;
class TerminalCanvasView;

// The weak link from a pane's view back to the canvas that holds it.
class CanvasMember {
 public:
  TerminalCanvasView* canvas() const;
  void setCanvas(TerminalCanvasView* canvas);
  // That canvas as the delegate holds it, sharing its ownership.
  std::shared_ptr<TerminalCanvasView> sharedCanvas() const;

 private:
  std::weak_ptr<platform::View> canvas_;
};

// The rounded, clipping container of one terminal pane: it dims the
// terminal while it is not the focused pane, draws a border while the
// terminal has an agent channel, and hosts the find bar, the secure-input
// badge, the upload overlay and the link label above the dimming so they
// are never dimmed.
class CanvasPanelView : public platform::View, public CanvasMember, public TerminalPanelHost {
 public:
  static constexpr double kAgentBorderWidth = 2;
  static constexpr double kCornerRadius = 8;
  static constexpr double kSecureInputBadgeInset = 8;
  static constexpr platform::Size kSearchBarSize{340, 34};
  static constexpr CanvasColor kSystemPurple{0.686, 0.322, 0.871, 1};

  CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame);

  bool isFlipped() const override { return true; }
  void layout() override;
  void updateAppearance() override;

  CanvasTerminalPane& terminal() const { return *terminal_; }
  const std::shared_ptr<CanvasTerminalPane>& terminalView() const { return terminal_; }
  // The panel's column is pinned; pinned panels are never dimmed.
  bool isPinned() const { return pinned_; }
  void setPinned(bool pinned);
  bool isDimmed() const { return !dimming_->isHidden(); }
  double dimmingAlpha() const { return dimmingAlpha_; }
  const platform::View& dimmingOverlay() const { return *dimming_; }
  // The agent channel's border, drawn over the terminal and the overlays.
  const platform::View& borderOverlay() const { return *border_; }
  const platform::Layer& layer() const { return *layer_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = accessibilityLabel_};
  }

  // The find bar the terminal makes, or a plain one when it makes none;
  // never null.
  TerminalSearchBar* showSearchBar() override;
  void hideSearchBar() override;
  TerminalSearchBar* searchBar() const override { return searchBar_.get(); }
  void showSecureInput(bool shown, bool manual) override;
  bool isSecureInputBadgeShown() const;
  SecureInputBadge* secureInputBadge() const;
  TerminalUploadOverlay* uploadOverlay() const override { return uploadOverlay_.get(); }
  void setUploadOverlay(std::shared_ptr<TerminalUploadOverlay> overlay) override;
  // The hovered link's target at the bottom left, or at the bottom right
  // when the pointer is there; no text removes it.
  void showLinkPreview(std::optional<std::string> text, std::optional<platform::Point> avoiding) override;
  const SidebarLabel* linkPreview() const { return linkPreview_.get(); }

  // The terminal's side, answered by the panel's canvas; nothing happens
  // while the panel is on none.
  void scheduleControlsRefresh() override;
  bool cancelInteraction() override;
  bool panScroll(const platform::ScrollEvent& event, TerminalView& pane) override;
  void reveal(TerminalView& pane) override;
  bool isRestoringFocus() const override;
  // A custom title shows in the canvas's controls and is saved with it.
  void titleChanged() override;
  bool selectPane(TerminalView& pane) override;
  std::optional<std::string> workspaceName() const override;
  std::shared_ptr<TerminalCanvasView> canvasView() const override { return sharedCanvas(); }

 private:
  void placeBadge(SecureInputBadge& badge);
  // Inserts directly above the dimming overlay.
  void insertAboveDimming(std::shared_ptr<platform::View> view, const platform::View* above = nullptr);

  std::shared_ptr<CanvasTerminalPane> terminal_;
  std::shared_ptr<platform::View> dimming_;
  std::shared_ptr<platform::View> border_;
  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  std::shared_ptr<TerminalSearchBar> searchBar_;
  std::shared_ptr<TerminalUploadOverlay> uploadOverlay_;
  std::shared_ptr<SidebarLabel> linkPreview_;
  std::string accessibilityLabel_;
  double dimmingAlpha_ = 0;
  bool pinned_ = false;
};

}  // namespace orvane
