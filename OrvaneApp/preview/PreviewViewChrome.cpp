// The pane's chrome: appearance (page visibility, dimming, background),
// layout of its children, focus, input from the page view, and the page
// zoom that combines the terminal font size with the user's own zoom.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/preview/PreviewFailureView.h"
#include "OrvaneApp/preview/PreviewNoticeView.h"
#include "OrvaneApp/preview/PreviewOverlayView.h"
#include "OrvaneApp/preview/PreviewPageView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowBackend.h"

namespace orvane {

// Null both when the pane has no window and when its window is of another type, so callers test
// the result before using it.
PreviewPaneWindow* PreviewView::paneWindow() const { return dynamic_cast<PreviewPaneWindow*>(window()); }

// With no focuses callback set, the pane counts as unfocused and can therefore be dimmed.
bool PreviewView::isColumnFocused() const {
  return holder().focuses && holder().focuses();
}

bool PreviewView::isDimmed() const { return !dimmingOverlay_->isHidden(); }

// Outside a preview pane window the colour falls back to opaque black, so callers get a usable
// fill at any time.
CanvasColor PreviewView::chromeColor() const {
  const PreviewPaneWindow* window = paneWindow();
  return window ? window->previewChromeColor() : CanvasColor{0, 0, 0, 1};
}

// Derives the label, visibility, dimming and background from the current fields. It keeps no state
// of its own between calls, so the setters below store their value and then call it.
void PreviewView::updateAppearance() {
  accessibilityLabel_ = title();
  applyVisibility();

  // A focused or pinned pane is never dimmed, whatever the setting. Otherwise a clamped value of
  // 30 gives the overlay an alpha of 0.3, and 0 hides it altogether, which is what isDimmed()
  // reads.
  const int64_t percent =
      isColumnFocused() || isPinned_ ? 0 : InactiveTerminalDimming::clamp(inactiveDimming_);
  dimmingOverlay_->setHidden(percent == 0);
  dimmingOverlay_->setAlphaValue(double(percent) / 100);

  CanvasColor chrome = chromeColor();
  // The colour is made opaque so that the strength of the dimming comes from the overlay's alpha
  // value alone, and so that draw() covers the whole pane.
  chrome[3] = 1;
  dimmingOverlay_->fill = chrome;
  dimmingOverlay_->setNeedsDisplay();

  // Either the web view paints its own background or this view does. In the system case
  // layerBackground_ is empty and draw() paints nothing; in the others the web view stops drawing
  // its background and the chrome colour is filled in by draw().
  const bool ownBackground = background_ == PreviewBackground::system;
  layerBackground_ = ownBackground ? std::nullopt : std::optional<CanvasColor>(chrome);
  if (webView().drawsBackground() != ownBackground) webView().setDrawsBackground(ownBackground);
  setNeedsDisplay();
}

void PreviewView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !layerBackground_) return;
  const CanvasColor& fill = *layerBackground_;
  cairo_set_source_rgba(cr, fill[0], fill[1], fill[2], fill[3]);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
}

void PreviewView::pageDidChange() {
  updateAppearance();
  if (holder().changed) holder().changed();
}

void PreviewView::setInactiveDimming(int percent) {
  inactiveDimming_ = percent;
  updateAppearance();
}

void PreviewView::setPinned(bool pinned) {
  if (isPinned_ == pinned) return;
  isPinned_ = pinned;
  updateAppearance();
}

// Listeners of onZoomChange are told of a new background as well, so a call to them does not prove
// that the zoom moved.
void PreviewView::setBackground(PreviewBackground background) {
  if (background_ == background) return;
  background_ = background;
  updateAppearance();
  if (onZoomChange) onZoomChange();
}

std::optional<std::string> PreviewView::savedBackground() const {
  return previewBackgroundSavedText(background_);
}

void PreviewView::setSavedBackground(std::optional<std::string> background) {
  setBackground(previewBackgroundSaved(background));
}

// The chrome colour comes from the window, so it has to be worked out again on entering one.
// Leaving a window changes nothing here.
void PreviewView::viewDidMoveToWindow() {
  if (window()) updateAppearance();
}

void PreviewView::layout() {
  const platform::Rect full = bounds();
  page_->setFrame(full);
  dimmingOverlay_->setFrame(full);
  if (failureView_) failureView_->setFrame(full);
  notice_->place(full);
  if (searchBar_) {
    const double w = full.size.width;
    // The search bar keeps 44 points free on its right and at least 8 on its left, which together
    // make the 52. If the pane is 200 wide and the bar's full width does not fit, the width is 200
    // - 52 = 148 and x is 200 - 44 - 148 = 8. Below 52 the width stops at 0 instead of turning
    // negative.
    const double width = std::max(0.0, std::min(TerminalSearchBar::kSize.width, w - 52));
    const double x = std::max(8.0, w - 44 - width);
    searchBar_->setFrame(platform::makeRect(x, 6, width, TerminalSearchBar::kSize.height));
  }
}

// Reached from the page view's becomeFirstResponder(). Without a preview window or a canvas
// nothing is recorded or announced.
void PreviewView::pageDidTakeFocus() {
  PreviewPaneWindow* window = paneWindow();
  if (!window || !canvas()) return;
  window->paneTookFocus(*this);
  if (auto host = host_.lock()) host->record(OrvaneEvent::Kind::paneFocused, *this);
  // Focus that the window is merely restoring does not reveal the pane; the change is announced in
  // both cases.
  if (!window->isRestoringFocus()) holder().reveal();
  holder().changed();
}

// openOutside() compares this time with the same uptime clock to decide whether a link follows the
// user's own input.
void PreviewView::noteUserInput() { lastUserInput_ = services_.uptime(); }

// Offers the scroll to the holder as a pan and returns its answer; without a panScroll callback
// the answer is false. Only the low 32 bits of the modifier flags are passed on.
bool PreviewView::webViewWillScroll(double deltaX, double deltaY, bool precise, uint64_t modifierFlags) {
  if (!holder().panScroll) return false;
  platform::ScrollEvent event;
  event.deltaX = deltaX;
  event.deltaY = deltaY;
  event.hasPreciseScrollingDeltas = precise;
  event.modifierFlags = uint32_t(modifierFlags);
  return holder().panScroll(event);
}

std::optional<std::string> PreviewView::notification() const {
  if (notice_->isHidden()) return std::nullopt;
  return notice_->text();
}

bool PreviewView::canGoBack() const { return webView().canGoBack(); }
bool PreviewView::canGoForward() const { return webView().canGoForward(); }
platform::View* PreviewView::focusView() const { return page_.get(); }

// Zoom.

double PreviewView::pageZoom() const { return webView().pageZoom(); }

void PreviewView::applyZoom() {
  const double zoom = PreviewScale::pageZoom(fontScale_, userZoom_, followsFont_);
  if (webView().pageZoom() != zoom) webView().setPageZoom(zoom);
}

// Each change of the user's zoom ends here, so the limits hold for all of them. The callback runs
// only if the clamped value differs from the old one: zooming in further at the maximum stays
// silent. It runs before applyZoom(), so a listener that reads pageZoom() still sees the earlier
// page zoom.
void PreviewView::storeZoom(double zoom) {
  const double previous = userZoom_;
  userZoom_ = std::clamp(zoom, PreviewScale::minimumZoom, PreviewScale::maximumZoom);
  if (userZoom_ != previous && onZoomChange) onZoomChange();
  applyZoom();
}

void PreviewView::setZoomFactor(double zoom) { storeZoom(PaneZoom::normalized(zoom)); }
// Scales the user's own zoom, not the web view's page zoom, which may already include the font
// scale.
void PreviewView::zoom(double factor) { storeZoom(userZoom_ * factor); }
void PreviewView::resetFont() { storeZoom(1); }

// The font scale is not the user's choice of zoom, so onZoomChange is not called.
void PreviewView::setFontScale(double scale) {
  if (fontScale_ == scale) return;
  fontScale_ = scale;
  applyZoom();
}

// The page view.

PreviewPageView::PreviewPageView(std::unique_ptr<platform::WebView> webView) : webView_(std::move(webView)) {}

// The page view holds its pane weakly, so this is null once the pane is gone and the handlers
// below then skip their call.
PreviewView* PreviewPageView::column() const { return static_cast<PreviewView*>(column_.lock().get()); }

void PreviewPageView::setColumn(const std::shared_ptr<PreviewView>& column) { column_ = column; }

bool PreviewPageView::becomeFirstResponder() {
  webView_->takeFocus();
  if (PreviewView* pane = column()) pane->pageDidTakeFocus();
  return true;
}

void PreviewPageView::mouseDown(const platform::MouseEvent&) {
  if (PreviewView* pane = column()) pane->noteUserInput();
}

void PreviewPageView::mouseUp(const platform::MouseEvent&) {
  if (PreviewView* pane = column()) pane->noteUserInput();
}

void PreviewPageView::keyDown(const platform::KeyEvent&) {
  if (PreviewView* pane = column()) pane->noteUserInput();
}

// The page's keys (its fields, its scrolling, its own shortcuts) go to the
// page, which notes them as the user's input when it hears them.
bool PreviewPageView::passesKeyToNativeWidget(const platform::KeyEvent&) const { return webView_->hasFocus(); }

// The pane's answer is not used here; the event is only passed on.
void PreviewPageView::scrollWheel(const platform::ScrollEvent& event) {
  PreviewView* pane = column();
  if (pane)
    pane->webViewWillScroll(event.deltaX, event.deltaY, event.hasPreciseScrollingDeltas, event.modifierFlags);
}

void PreviewPageView::layout() { host(); }

void PreviewPageView::viewDidMoveToWindow() {
  if (window()) {
    host();
  } else {
    webView_->removeFromHost();
  }
}

// Places the native widget over this view's area in the window. It runs on layout, on entering a
// window and when the page is shown or hidden, and does nothing without a window.
void PreviewPageView::host() {
  platform::Window* w = window();
  if (!w) return;
  // Converted to window coordinates and then flipped. In a window with content 600 high, a view at
  // y 100 with height 200 has maxY 300, so its top edge lies 600 - 300 = 300 from the top.
  platform::Rect frame = convertRectTo(bounds(), nullptr);
  // The native view is placed by its top-left corner, y down.
  frame.origin.y = w->contentRect().size.height - frame.maxY();
  webView_->setFrame(frame);
  if (platform::WindowBackend* backend = w->backend()) {
    backend->hostWidget(webView_->widget(), *this);
  }
}

// The web view's native widget is hidden separately, as hiding this view alone covers only the
// view itself.
void PreviewPageView::setPageHidden(bool hidden) {
  setHidden(hidden);
  webView_->setHidden(hidden);
  host();
}

}  // namespace orvane
