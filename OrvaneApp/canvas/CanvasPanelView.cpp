/*
 * Builds the rounded card around a terminal and keeps its overlays in order: the terminal lowest,
 * then the dimming veil, then the search bar, badge and upload overlay, with the border above
 * them. layout() sets the frames and ends in updateAppearance(), which reads focus, dimming and
 * agent state from the terminal again, so the terminal must not be null. The canvas is held
 * weakly, and the terminal's requests are forwarded to it when it exists.
 */
#include "OrvaneApp/canvas/CanvasPanelView.h"

#include <cairo.h>

#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using platform::makeRect;
using platform::View;

// The lock ends with this call, so the returned pointer does not keep the canvas alive; use it at
// once or take sharedCanvas(). The cast holds because setCanvas stores nothing but a
// TerminalCanvasView.
TerminalCanvasView* CanvasMember::canvas() const {
  return static_cast<TerminalCanvasView*>(canvas_.lock().get());
}

std::shared_ptr<TerminalCanvasView> CanvasMember::sharedCanvas() const {
  TerminalCanvasView* canvas = this->canvas();
  return canvas != nullptr ? canvas->sharedCanvas() : nullptr;
}

// The canvas must already be owned by a shared_ptr, or canvas() will return null. Passing null
// detaches the member.
void CanvasMember::setCanvas(TerminalCanvasView* canvas) {
  canvas_ = canvas ? canvas->weak_from_this() : std::weak_ptr<View>();
}

namespace {

// Fills the panel with a veil of one colour, translucent by the view's
// alpha; the pointer passes through to the terminal.
class TerminalDimmingView : public View {
 public:
  View* hitTest(platform::Point) override { return nullptr; }
  void setColor(const CanvasColor& color) {
    // updateAppearance() sets the colour on every pass, so an unchanged one must not cause a
    // redraw.
    if (color == color_) return;
    color_ = color;
    setNeedsDisplay();
  }
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr) return;
    // The colour's own alpha is left out, since the view's alpha value already sets how strong the
    // veil is.
    cairo_set_source_rgb(cr, color_[0], color_[1], color_[2]);
    cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
    cairo_fill(cr);
  }

 private:
  CanvasColor color_{0, 0, 0, 1};
};

// The panel's rounded edge, stroked over what the panel holds while the
// terminal has an agent channel; the pointer passes through.
class PanelBorderView : public View {
 public:
  View* hitTest(platform::Point) override { return nullptr; }
  void show(double width, const CanvasColor& color) {
    // Visibility is set before the early return, so it follows the width even when nothing needs
    // redrawing.
    setHidden(width <= 0);
    if (width == width_ && color == color_) return;
    width_ = width;
    color_ = color;
    setNeedsDisplay();
  }
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr || width_ <= 0) return;
    // A stroke lies half on each side of its path. For a width of 2 the path moves in by 1 and its
    // radius shrinks by 1, which keeps the outer edge on the panel's own rounded edge.
    platform::GraphicsContext::addRoundedRect(cr, bounds().insetBy(width_ / 2, width_ / 2),
                                              CanvasPanelView::kCornerRadius - width_ / 2);
    cairo_set_source_rgba(cr, color_[0], color_[1], color_[2], color_[3]);
    cairo_set_line_width(cr, width_);
    cairo_stroke(cr);
  }

 private:
  double width_ = 0;
  CanvasColor color_{0, 0, 0, 1};
};

}  // namespace

// The order of the addSubview calls is the stacking order. Views inserted later just above the
// veil therefore still lie below the border.
CanvasPanelView::CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame)
    : View(frame),
      terminal_(std::move(terminal)),
      dimming_(std::make_shared<TerminalDimmingView>()),
      border_(std::make_shared<PanelBorderView>()) {
  layer_->masksToBounds = true;
  layer_->cornerRadius = kCornerRadius;
  layer_->continuousCorners = true;
  // The terminal shows as a rounded card.
  setClipsToBounds(true);
  setClipCornerRadius(kCornerRadius);
  addSubview(terminal_);
  addSubview(dimming_);
  border_->setHidden(true);
  addSubview(border_);
  layout();
}

void CanvasPanelView::setPinned(bool pinned) {
  if (pinned == pinned_) return;
  pinned_ = pinned;
  updateAppearance();
}

void CanvasPanelView::layout() {
  const platform::Rect b = bounds();
  terminal_->setFrame(b);
  dimming_->setFrame(b);
  border_->setFrame(b);
  if (uploadOverlay_) uploadOverlay_->setFrame(b);
  if (searchBar_) {
    // Keeps 44 points free on the right and 8 on the left. A panel 200 wide allows a bar of up to
    // 148, which then starts at x 8; a panel 40 wide gives a width of 0, still at x 8.
    const double w = std::min(std::max(b.size.width - 52, 0.0), kSearchBarSize.width);
    searchBar_->setFrame(makeRect(std::max(b.size.width - 44 - w, 8.0), 6, w, kSearchBarSize.height));
  }
  // Comes after the search bar because the badge's top is taken from the bar's new frame.
  if (SecureInputBadge* badge = secureInputBadge()) placeBadge(*badge);
  updateAppearance();
}

// Puts the badge at the top right, below the search bar if there is one. In a panel narrower than
// the badge its left edge stops at the inset, so it runs out on the right instead.
void CanvasPanelView::placeBadge(SecureInputBadge& badge) {
  const platform::Size size = badge.intrinsicContentSize();
  const double top = searchBar_ ? searchBar_->frame().maxY() + kSecureInputBadgeInset : kSecureInputBadgeInset;
  const platform::Rect frame = makeRect(std::max(bounds().size.width - kSecureInputBadgeInset - size.width,
                                                 kSecureInputBadgeInset),
                                        top, size.width, size.height);
  if (badge.frame() != frame) badge.setFrame(frame);
}

void CanvasPanelView::updateAppearance() {
  accessibilityLabel_ = terminal_->paneTitle();
  // A focused or pinned pane is not dimmed at all. Otherwise the setting is held to 0 to 100: 30
  // gives an alpha of 0.3, and 150 counts as 100.
  const int amount = terminal_->isPaneFocused() || pinned_ ? 0 : std::clamp(terminal_->inactiveDimming(), 0, 100);
  dimming_->setHidden(amount == 0);
  dimmingAlpha_ = amount / 100.0;
  dimming_->setAlphaValue(dimmingAlpha_);
  // An unfocused pane shows its terminal through a veil of its own
  // background colour.
  const CanvasColor background = terminal_->dimmingBackground();
  static_cast<TerminalDimmingView&>(*dimming_).setColor(background);
  if (SecureInputBadge* badge = secureInputBadge()) badge->setTerminalBackground(background);
  layer_->backgroundColor.reset();
  layer_->borderWidth = terminal_->hasAgentChannel() ? kAgentBorderWidth : 0;
  // The fallback guarantees a value for the dereference in the next line, even when the terminal
  // has no channel colour.
  layer_->borderColor = terminal_->agentChannelColor().value_or(kSystemPurple);
  static_cast<PanelBorderView&>(*border_).show(layer_->borderWidth, *layer_->borderColor);
}

// Without a given view the new one goes directly above the veil, so it is not dimmed along with
// the terminal.
void CanvasPanelView::insertAboveDimming(std::shared_ptr<View> view, const View* above) {
  addSubview(std::move(view), Ordering::above, above ? above : dimming_.get());
}

// Creates the bar on first use and returns the same one until hideSearchBar drops it. The direct
// layout() call gives it its frame before the caller gets the pointer.
TerminalSearchBar* CanvasPanelView::showSearchBar() {
  if (!searchBar_) {
    searchBar_ = std::dynamic_pointer_cast<TerminalSearchBar>(terminal_->makeSearchBar());
    // The cast yields null if the terminal makes no bar or one of another type, so a plain bar
    // takes its place and the result is never null.
    if (!searchBar_) searchBar_ = TerminalSearchBar::make();
    insertAboveDimming(searchBar_);
    setNeedsLayout();
    layout();
  }
  return searchBar_.get();
}

void CanvasPanelView::hideSearchBar() {
  if (searchBar_) searchBar_->removeFromSuperview();
  searchBar_.reset();
  // The next layout moves the badge back up into the space the bar has left.
  setNeedsLayout();
}

// The badge is not kept in a field but searched for among the subviews; null means none has been
// made yet.
SecureInputBadge* CanvasPanelView::secureInputBadge() const {
  for (const auto& view : subviews()) {
    if (auto* badge = dynamic_cast<SecureInputBadge*>(view.get())) return badge;
  }
  return nullptr;
}

bool CanvasPanelView::isSecureInputBadgeShown() const {
  const SecureInputBadge* badge = secureInputBadge();
  return badge && !badge->isHidden();
}

void CanvasPanelView::showSecureInput(bool shown, bool manual) {
  SecureInputBadge* badge = secureInputBadge();
  // Hiding never makes a badge just to hide it.
  if (!shown && (!badge || badge->isHidden())) return;
  if (!badge) {
    auto made = std::make_shared<SecureInputBadge>();
    made->setHidden(true);
    // The panel owns the badge, so a strong pointer in its callback would form a cycle and keep
    // both alive.
    const std::weak_ptr<View> weakPanel = weak_from_this();
    made->onTurnOff = [weakPanel] {
      if (const auto panel = weakPanel.lock()) static_cast<CanvasPanelView*>(panel.get())->terminal().toggleManualSecureInput();
    };
    // The raw pointer stays valid after the move because the panel's subviews now own the badge.
    badge = made.get();
    insertAboveDimming(std::move(made));
  }
  badge->setManual(manual);
  badge->setTerminalBackground(terminal_->dimmingBackground());
  if (shown) {
    // The badge is placed before it is shown, and after setManual, as placing reads its intrinsic
    // size.
    placeBadge(*badge);
    badge->show();
  } else {
    badge->hide();
  }
}

// Replaces the overlay; null just removes the old one, and the same overlay again changes nothing.
void CanvasPanelView::setUploadOverlay(std::shared_ptr<TerminalUploadOverlay> overlay) {
  if (overlay == uploadOverlay_) return;
  if (uploadOverlay_) uploadOverlay_->removeFromSuperview();
  uploadOverlay_ = std::move(overlay);
  if (uploadOverlay_) {
    // Goes above an open search bar. A bar opened later is inserted right above the veil and so
    // ends up below the overlay too.
    insertAboveDimming(uploadOverlay_, searchBar_ ? searchBar_.get() : nullptr);
    setNeedsLayout();
  }
}

void CanvasPanelView::showLinkPreview(std::optional<std::string> text, std::optional<platform::Point> avoiding) {
  if (!text) {
    if (linkPreview_) linkPreview_->removeFromSuperview();
    linkPreview_.reset();
    return;
  }
  if (!linkPreview_) {
    linkPreview_ = std::make_shared<SidebarLabel>();
    linkPreview_->font = SidebarFont::system(11);
    linkPreview_->lineBreak = SidebarLabel::LineBreak::truncateMiddle;
    linkPreview_->accessibilityLabel = "Link target";
    // Readable over the terminal's text, and clicks reach the terminal.
    linkPreview_->background = SidebarColor::windowBackground();
    linkPreview_->cornerRadius = 4;
    linkPreview_->passesPointer = true;
    addSubview(linkPreview_);
  }
  // The spaces pad the text inside the label's background; the accessibility value keeps the plain
  // text. The frame comes last because the fitting size depends on the text.
  linkPreview_->setText(" " + *text + " ");
  linkPreview_->accessibilityValue = *text;
  linkPreview_->setFrame(LinkPreviewLabel::frameIn(bounds().size, linkPreview_->fittingSize(), avoiding));
}

// ---- The terminal's side ----

void CanvasPanelView::scheduleControlsRefresh() {
  if (TerminalCanvasView* c = canvas()) c->scheduleStatusRefresh();
}

bool CanvasPanelView::cancelInteraction() {
  TerminalCanvasView* c = canvas();
  return c != nullptr && c->cancelInteraction();
}

bool CanvasPanelView::panScroll(const platform::ScrollEvent& event, TerminalView& /*pane*/) {
  TerminalCanvasView* c = canvas();
  return c != nullptr && c->panScrollOverPane(event);
}

void CanvasPanelView::reveal(TerminalView& pane) {
  if (TerminalCanvasView* c = canvas()) c->reveal(&pane);
}

// Leaves the answer to the canvas alone, whereas CanvasPanelHost combines the navigator's state
// with that of the workspace container.
bool CanvasPanelView::isRestoringFocus() const {
  const TerminalCanvasView* c = canvas();
  return c != nullptr && c->isRestoringFocus();
}

void CanvasPanelView::titleChanged() {
  TerminalCanvasView* c = canvas();
  if (c == nullptr) return;
  c->updateControls();
  if (c->onChange) c->onChange();
}

// False means that there was no canvas and nothing was selected.
bool CanvasPanelView::selectPane(TerminalView& pane) {
  TerminalCanvasView* c = canvas();
  if (c == nullptr) return false;
  c->selectPane(pane);
  return true;
}

std::optional<std::string> CanvasPanelView::workspaceName() const {
  const TerminalCanvasView* c = canvas();
  return c != nullptr ? c->workspaceName() : std::nullopt;
}

}  // namespace orvane
