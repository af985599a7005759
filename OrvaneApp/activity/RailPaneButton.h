// One pane (terminal or preview) of a workspace in the rail: the pane's
// icon and status ring. A click focuses the pane, a drag carries it;
// hovers, drags and the end of a press go to the button's owner, the rail
// or the pane strip.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/activity/RailHoverArea.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/ui/StatusRingView.h"
#include "platform/appkit/View.h"

typedef struct _cairo cairo_t;

namespace orvane {

// The mark a rail button's status ring shows.
struct RailStatusMark {
  enum class Kind { needsInput, finished, working, progress };
  Kind kind;
  std::optional<StatusColor> color;  // none: the opaque label colour
  std::optional<TerminalSessionMetadata::Progress> progress;
  friend bool operator==(const RailStatusMark&, const RailStatusMark&) = default;

  static std::optional<RailStatusMark> of(ActivityUrgency urgency,
                                          const std::optional<TerminalSessionMetadata::Progress>& progress);
};

// The status ring of a rail button, made with compact metrics and hidden;
// shown with a mark in the button's top-right corner over a disc of the
// window's background.
std::shared_ptr<StatusRingView> railMakeRing();
void railShowRing(StatusRingView& ring, const std::optional<RailStatusMark>& mark, bool entrance,
                  const platform::Rect& buttonBounds);
void railDrawRingDisc(cairo_t* cr, const platform::Rect& buttonBounds, bool dark);
platform::Rect railRingFrame(const platform::Rect& buttonBounds);
// A selected rail button's bar stands left of it, outside its bounds, so
// the view holding the button draws it, at the button's frame.
void railDrawSelectionBar(cairo_t* cr, const platform::View& button, bool selected, bool dark);

class RailPaneButton : public platform::View {
 public:
  RailPaneButton();
  bool isFlipped() const override { return true; }

  RailPaneButtonOwner* owner = nullptr;  // the owner outlives its buttons

  const std::optional<SidebarRailView::Pane>& pane() const { return pane_; }
  void set(const SidebarRailView::Pane& pane, bool dark);
  const PaneIcon::Image& image() const { return image_; }
  const std::optional<PaneIcon::Colour>& tint() const { return tint_; }
  bool faint() const { return faint_; }
  const std::optional<RailStatusMark>& ring() const { return ring_; }
  const std::string& accessibilityValue() const { return accessibilityValue_; }
  // Where a redraw must reach: the selection bar stands outside the button.
  static platform::Rect selectionDirtyRect(platform::Rect frame) { return frame.insetBy(-3, 0); }
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered);
  // Ends the hover look without telling the owner.
  void clearHover();
  // Focuses the pane, as a click does.
  void click();
  bool accessibilityPerformPress() {
    click();
    return true;
  }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = pane_ ? pane_->name : std::string(),
            .value = accessibilityValue_,
            .selected = pane_ && pane_->focused,
            .pressable = true};
  }
  bool performAccessibilityPress() override { return accessibilityPerformPress(); }
  bool acceptsFirstMouse() const { return true; }
  // A press is a click on the pane or a drag of it (a drop on a terminal
  // types the pane's identifier there); either way it ends with the
  // owner's `paneButtonPressEnded`.
  void mouseDown(const platform::MouseEvent& event) override;
  std::vector<platform::TrackingArea> trackingAreas() const override { return railHoverArea(); }
  void mouseEntered(const platform::MouseEvent&) override { setHovered(true); }
  void mouseExited(const platform::MouseEvent&) override { setHovered(false); }
  // The focused pane's selection bar stands left of the button, outside
  // its bounds: the view holding the button draws it (railDrawSelectionBar).
  bool showsSelection() const { return pane_ && pane_->focused; }
  // The hover look unless selected; the icon, and the disc under a shown
  // ring.
  void draw(const platform::Rect& dirtyRect) override;
  void layout() override;
  const StatusRingView& ringView() const { return *ringView_; }

 private:
  std::shared_ptr<StatusRingView> ringView_;
  std::optional<SidebarRailView::Pane> pane_;
  PaneIcon::Image image_;
  std::optional<PaneIcon::Colour> tint_;
  bool faint_ = false;
  std::optional<RailStatusMark> ring_;
  std::string accessibilityValue_;
  bool hovered_ = false;
};

}  // namespace orvane
