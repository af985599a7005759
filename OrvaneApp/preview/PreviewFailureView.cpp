/*
 * Stacks a title, a detail text and a button in the middle of the panel and turns a click into a
 * call of the retry function. make is the way in: it fills the detail text, stores the retry
 * function and wires the button, whose click passes through the main queue to reloadPressed.
 * layout measures the three widgets against the panel's width before placing them, and draw paints
 * the background behind them.
 */
#include "OrvaneApp/preview/PreviewFailureView.h"

#include <cairo.h>

#include <algorithm>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Label.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

PreviewFailureView::PreviewFailureView()
    : titleLabel_(std::make_shared<platform::Label>("This page did not load")),
      detailLabel_(std::make_shared<platform::Label>()),
      button_(std::make_shared<platform::Button>("Reload")) {
  titleLabel_->setFont({kTitleSize, platform::Font::Weight::semibold});
  titleLabel_->setAlignment(platform::Label::Alignment::center);
  titleLabel_->setHeading(true);
  detailLabel_->setWraps(true, kDetailLines);
  detailLabel_->setAlignment(platform::Label::Alignment::center);
  detailLabel_->setColor(platform::Label::Color::secondary);
  detailLabel_->setSelectable(true);
  addSubview(titleLabel_);
  addSubview(detailLabel_);
  addSubview(button_);
}

// The button's action runs on the panel, which outlives its parts.
PreviewFailureView::~PreviewFailureView() { button_->onAction = nullptr; }

std::shared_ptr<PreviewFailureView> PreviewFailureView::make(const std::string& url,
                                                             const std::string& reason,
                                                             std::function<void()> retry) {
  // The constructor is private, so make_shared could not call it. The action is wired here and not
  // in the constructor because a weak pointer needs a shared owner to exist first.
  auto view = std::shared_ptr<PreviewFailureView>(new PreviewFailureView());
  view->retry_ = std::move(retry);
  view->detailLabel_->setText(reason + "\n" + url);
  // A new load removes the panel with its button: not while the button's
  // own click is being handled.
  view->button_->onAction = [weak = std::weak_ptr(view)] {
    platform::DispatchQueue::main().async([weak] {
      // The weak capture avoids a cycle from view to button to action to view. If the panel is
      // gone when the block runs, the click does nothing; otherwise self keeps it alive during the
      // call.
      if (auto self = weak.lock()) self->reloadPressed();
    });
  };
  return view;
}

const std::string& PreviewFailureView::title() const { return titleLabel_->text(); }
const std::string& PreviewFailureView::detail() const { return detailLabel_->text(); }
const std::string& PreviewFailureView::buttonTitle() const { return button_->title(); }
platform::Rect PreviewFailureView::titleFrame() const { return titleLabel_->frame(); }
platform::Rect PreviewFailureView::detailFrame() const { return detailLabel_->frame(); }
platform::Rect PreviewFailureView::buttonFrame() const { return button_->frame(); }

// The three are stacked and the stack is centred in the panel.
void PreviewFailureView::layout() {
  const platform::Size size = bounds().size;
  const double stack = std::max(0.0, size.width - 2 * kSideMargin);
  // The width is capped again after measuring, in case a widget asks for more than it was offered.
  // In a panel 600 wide the stack may take 568, but the detail at most 420, which puts a
  // full-width detail at x = 90.
  const auto fitted = [stack](const platform::View& view, double widest) {
    const platform::Size s = view.sizeThatFits({std::min(stack, widest), 0});
    return platform::Size{std::min(s.width, std::min(stack, widest)), s.height};
  };
  const platform::Size title = fitted(*titleLabel_, stack);
  const platform::Size detail = fitted(*detailLabel_, kDetailWidth);
  const platform::Size button = fitted(*button_, stack);
  const double height = title.height + kSpacing + detail.height + kSpacing + button.height;
  // Negative when the stack is taller than the panel, which then overflows equally at both ends.
  double y = (size.height - height) / 2;
  // Each call moves y down past the widget it placed, so the calls below must run from top to
  // bottom.
  const auto place = [&](platform::View& view, platform::Size s) {
    view.setFrame(platform::makeRect((size.width - s.width) / 2, y, s.width, s.height));
    y += s.height + kSpacing;
  };
  place(*titleLabel_, title);
  place(*detailLabel_, detail);
  place(*button_, button);
}

// The window's background, in the window's appearance.
void PreviewFailureView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const double background = sidebarDrawsDark(*this) ? 0.14 : 0.925;
  cairo_set_source_rgba(cr, background, background, background, 1);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
}

void PreviewFailureView::reloadPressed() const {
  // Calling an empty std::function would throw.
  if (retry_) retry_();
}

}  // namespace orvane
