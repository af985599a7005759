/*
 * Shows a content view in a floating child window over a parent, on a rounded background that
 * follows the panel's light or dark flag. Showing again under the same parent only moves the panel
 * and updates its appearance; the parent pointer doubles as the visible flag, and hiding clears
 * it.
 */
#include "OrvaneApp/ui/RailSidePanel.h"

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// The menu material: a rounded, nearly opaque sheet in the panel's
// appearance, which the content's colours resolve by.
class PanelBackground final : public platform::View, public SidebarAppearanceSource {
 public:
  // Holds a plain reference, as the panel owns this view as its content view, and reads the dark
  // flag anew at each draw.
  explicit PanelBackground(const RailSidePanel& panel) : panel_(panel) {}
  bool drawsDark() const override { return panel_.isDark(); }
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (!cr) return;
    const bool dark = drawsDark();
    const SidebarColor sheet = dark ? SidebarColor::rgba(0.16, 0.16, 0.17, 0.97) : SidebarColor::rgba(0.97, 0.97, 0.97, 0.97);
    sidebarFillRoundedRect(cr, bounds(), RailSidePanel::cornerRadius, sheet, dark);
  }

 private:
  const RailSidePanel& panel_;
};

}  // namespace

RailSidePanel::RailSidePanel(std::shared_ptr<platform::View> content, bool interactive, std::optional<bool> becomesKey)
    : platform::Window(platform::Rect{}), interactive_(interactive), becomesKey_(becomesKey.value_or(interactive)) {
  setContentView(std::make_shared<PanelBackground>(*this));
  // The rounded background holds the content at the frame its owner sets.
  if (content) contentView()->addSubview(std::move(content));
}

RailSidePanel::~RailSidePanel() { platform::childWindowForget(*this); }

void RailSidePanel::keyDown(const platform::KeyEvent& event) {
  // The owner's handler goes first; a key it does not take falls through to the window's usual
  // handling.
  if (onKeyDown && onKeyDown(event)) return;
  Window::keyDown(event);
}

void RailSidePanel::setAlphaValue(double alpha) {
  alpha_ = alpha;
  contentView()->setAlphaValue(alpha);
}

void RailSidePanel::show(platform::Window& parent, platform::Rect frame, std::optional<bool> dark) {
  if (dark && *dark != dark_) {
    dark_ = *dark;
    contentView()->setNeedsDisplay();
  }
  frame_ = frame;
  const platform::Point origin = parent.contentRect().origin;
  // The frame comes in screen coordinates but is passed on relative to the parent: x 310 over a
  // parent at x 100 becomes 210.
  platform::childWindowOrderFront(*this, parent, frame.offsetBy(-origin.x, -origin.y), !interactive_);
  displayIfNeeded();
  // Only a change of parent, or a show after hide, counts as ordering in.
  if (parent_ == &parent) return;
  parent_ = &parent;
  ++orderedIn_;
}

void RailSidePanel::hide() {
  parent_ = nullptr;
  orderOut();
}

}  // namespace orvane
