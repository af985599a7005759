// The rounded container of one terminal pane on a canvas. It holds the
// terminal view and what is drawn over it; the canvas creates one per
// terminal leaf and places it, and a terminal finds its canvas through it
// (as its `TerminalPanelHost`, answering from the panel and its canvas).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/canvas/PaneStack.h"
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

// What the canvas needs of a terminal view; the terminal view implements
// it.
class CanvasTerminalPane : public platform::View {
 public:
  using platform::View::View;
  virtual CanvasUUID terminalID() const = 0;
  // Sends the view's pixel size to the engine surface when it changed (or
  // always when forced).
  virtual void resizeSurface(bool force) = 0;
  virtual std::string paneTitle() const = 0;
  virtual bool isPaneFocused() const = 0;
  // Frees the engine surface; called once, when the canvas removes it.
  virtual void shutdown() = 0;
  virtual std::string workingDirectory() const = 0;
  virtual std::optional<std::string> alias() const = 0;
  virtual void setAlias(std::optional<std::string> alias) = 0;
  virtual std::optional<std::string> customTitle() const = 0;
  virtual void setCustomTitle(std::optional<std::string> title) = 0;
  virtual double zoomFactor() const = 0;
  virtual void setZoomFactor(double zoom) = 0;
  virtual void applyZoomFactor() = 0;

  // The engine surface's grid width and cell width in pixels; none
  // without a surface.
  struct GridSize {
    int columns;
    double cellWidthPixels;
    int rows = 24;
    double cellHeightPixels = 0;
  };
  virtual std::optional<GridSize> surfaceGrid() const = 0;
  // The visible screen's text; none when it cannot be read.
  virtual std::optional<std::string> viewportText() const = 0;
  // Display width in terminal columns of one character (2 for wide ones).
  virtual int displayWidth(char32_t character) const = 0;

  // What the panel shows of the terminal.
  virtual int inactiveDimming() const = 0;
  virtual CanvasColor dimmingBackground() const = 0;
  virtual bool hasAgentChannel() const = 0;
  // The window's colour for agent-channel borders, when it has one.
  virtual std::optional<CanvasColor> agentChannelColor() const = 0;
  // The terminal's find bar, made when first shown.
  virtual std::shared_ptr<platform::View> makeSearchBar() const = 0;
  // Flips the secure keyboard entry the user asked for.
  virtual void toggleManualSecureInput() = 0;
  // Asks the engine surface, when there is one, to draw again.
  virtual void refreshSurface() = 0;
  // Why the terminal wants the user, as the navigator tells it.
  virtual std::optional<std::string> navigatorAttention() const = 0;
  // The foreground program, as the navigator's icons show it: its name and
  // interpreter, and whether it is a remote shell.
  virtual std::optional<std::string> applicationName() = 0;
  virtual std::optional<std::string> applicationInterpreter() = 0;
  virtual bool isRemoteSession() = 0;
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

// The size a new terminal of `columns` character columns and 24 rows
// needs, measured with this terminal's cells and padding.
platform::Size canvasNewTerminalSize(const CanvasTerminalPane& terminal, int columns, double backingScale);

}  // namespace orvane
