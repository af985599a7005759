// The overview's tile of one pane: its picture's frame, the badge in its
// middle with a status dot, the highlight of the current tile and the
// lifted mark of a pane being moved. The overview configures it and reads
// back clicks and hovering through two callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/View.h"

namespace orvane {

namespace iosurface {
struct Frame;
}

// A pane's live picture: the terminal's last drawn frame or a preview's
// thumbnail, by identity, with the frame's serial as its seed (0 for
// anything that is no frame).
struct OverviewPicture {
  std::shared_ptr<const void> object;
  uint64_t seed = 0;
  // The terminal frame that `object` holds; none for other pictures.
  iosurface::Frame* frame = nullptr;
};

class OverviewMiniature : public platform::View {
 public:
  // The colour of the status dot; none hides the dot.
  enum class DotColor { orange, red, green };

  // Badge geometry for a tile size: the icon's side, the badge's inset and
  // side, and the badge's origin within the tile.
  struct BadgeLayout {
    double icon = 0;
    double inset = 0;
    double badge = 0;
    double cornerRadius = 0;
    platform::Point origin;
    platform::Point dot;
  };
  static BadgeLayout badgeLayout(platform::Size tile);

  using View::View;
  bool isFlipped() const override { return true; }

  // `title` and `workspaceTitle` of the tile, the pane's status and its
  // program icon.
  void configure(const std::string& title, const std::string& workspaceTitle, bool isPreview,
                 const WorkspaceSidebarStatus& status, const PaneIcon& icon = PaneIcon::previewIcon());

  // Each setter draws the tile again when its value changes.
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on);
  bool isLifted() const { return lifted_; }
  void setLifted(bool on);
  // Frame border: none while lifted, 3 points highlighted, 1 otherwise.
  double borderWidth() const { return lifted_ ? 0 : (highlighted_ ? 3 : 1); }

  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  double decorationAlpha() const { return decorationAlpha_; }
  void setDecorationAlpha(double alpha);

  const std::string& accessibilityLabel() const { return label_; }
  // A button named after its pane, which a screen reader presses to go
  // there.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button, .label = label_, .pressable = onClick != nullptr};
  }
  bool performAccessibilityPress() override {
    if (!onClick) return false;
    onClick();
    return true;
  }
  std::optional<DotColor> dotColor() const { return dot_; }
  const PaneIcon& icon() const { return icon_; }
  bool aspectFill() const { return aspectFill_; }
  int layoutCount() const { return layouts_; }

  // Shows a picture, skipping one that did not change; a frame redrawn in
  // place (same object, new seed) is cleared and set again so that it
  // draws its new pixels.
  void show(const std::optional<OverviewPicture>& picture);
  const std::shared_ptr<const void>& contents() const { return contents_; }
  int contentsChanges() const { return contentsChanges_; }

  std::function<void()> onClick;
  std::function<void(bool)> onHover;

  void mouseDown(const platform::MouseEvent&) override {
    if (onClick) onClick();
  }
  // The pointer entering and leaving the picture.
  std::vector<platform::TrackingArea> trackingAreas() const override {
    return {{{},
             platform::kTrackingMouseEnteredAndExited | platform::kTrackingActiveInKeyWindow |
                 platform::kTrackingInVisibleRect,
             nullptr}};
  }
  void mouseEntered(const platform::MouseEvent&) override {
    if (onHover) onHover(true);
  }
  void mouseExited(const platform::MouseEvent&) override {
    if (onHover) onHover(false);
  }
  void layout() override;
  void draw(const platform::Rect& dirty) override;

 private:
  bool highlighted_ = false;
  bool lifted_ = false;
  double alpha_ = 1;
  double decorationAlpha_ = 1;
  std::string label_;
  std::optional<DotColor> dot_;
  PaneIcon icon_;
  bool aspectFill_ = false;
  int layouts_ = 0;
  std::shared_ptr<const void> contents_;
  void showFrame(iosurface::Frame* frame);
  // Draws the frame's border, the badge and the lift outline.
  void drawDecoration();
  void redrawDecoration();
  // A terminal's frame, scaled to fit inside the tile's frame, and the
  // decoration above it.
  std::shared_ptr<platform::View> mirror_;
  std::shared_ptr<platform::View> decoration_;
  std::shared_ptr<const void> shown_;
  uint64_t shownSeed_ = 0;
  int contentsChanges_ = 0;
};

}  // namespace orvane
