/*
 * Shows refusals in a fading banner and posts them as announcements. Each call to show replaces
 * the text, restarts the hide timer and asks the superview for a new layout; place then sizes the
 * banner to that text and sets the label frame that draw reads. Delayed work runs on the main
 * queue and holds the view weakly, and shared bool tokens let a later call cancel or recognise it.
 * The fade lives in layer_, whose current opacity draw applies to the whole banner.
 */
#include "OrvaneApp/preview/PreviewNoticeView.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

constexpr double kFontSize = 11;  // the small system font
constexpr const char* kFade = "fade";

std::chrono::nanoseconds seconds(double s) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
}

GoToText noticeText(const std::string& text) {
  GoToText t;
  t.append(text, {GoToText::Face::system, kFontSize, GoToText::Weight::regular}, GoToText::Colour::label);
  return t;
}

}  // namespace

// The constructor is private, so std::make_shared can't be used. Starting hidden makes the first
// show count from 1.
std::shared_ptr<PreviewNoticeView> PreviewNoticeView::make() {
  auto notice = std::shared_ptr<PreviewNoticeView>(new PreviewNoticeView());
  notice->setHidden(true);
  notice->measure = [](const std::string& text) { return goToMeasure(noticeText(text)); };
  return notice;
}

// Being hidden is what restarts the count. A notice that arrives during the fade still finds the
// banner visible and counts on.
void PreviewNoticeView::show(const std::string& text) {
  if (isHidden()) {
    count_ = 1;
    text_ = text;
  } else {
    ++count_;
    text_ = text + " (" + std::to_string(count_) + " refused; see orvane preview console)";
  }
  accessibilityLabel_ = text_;
  announce();
  // Undoes a fade that may be under way, so the new text appears at full strength.
  layer_->removeAnimation(kFade);
  layer_->opacity = 1;
  setHidden(false);
  setNeedsDisplay();
  if (superview()) superview()->setNeedsLayout();

  // Cancels both steps of the previous hide, its fade and its final hiding, since they share the
  // old token.
  if (hide_) *hide_ = true;
  hide_ = std::make_shared<bool>(false);
  const std::weak_ptr<platform::View> weak = weak_from_this();
  platform::DispatchQueue::main().asyncAfter(seconds(kHideDelay), [weak, token = hide_] {
    auto self = std::static_pointer_cast<PreviewNoticeView>(weak.lock());
    if (!self || *token) return;
    // The opacity gets its final value first and the animation runs over it, so the banner doesn't
    // flash back between the fade's end and setHidden.
    self->layer_->opacity = 0;
    self->layer_->add({"opacity", {1, 0}, {}, kFadeDuration}, kFade);
    self->setNeedsDisplay();
    self->frames_.wake();
    platform::DispatchQueue::main().asyncAfter(seconds(kFadeDuration), [weak, token] {
      auto notice = std::static_pointer_cast<PreviewNoticeView>(weak.lock());
      // The token is checked again because a new notice may have come during the fade.
      if (notice && !*token) notice->setHidden(true);
    });
  });
}

// Posts at once if the last announcement is at least a second old, which holds for the first
// because announced_ starts at minus infinity. Otherwise one post is scheduled for the rest of the
// second: 0.2 seconds after the last, it waits 0.8. Calls until then return early, and the post
// reads text_ when it runs, so the newest text is used.
void PreviewNoticeView::announce() {
  if (pendingAnnouncement_) return;
  const double now = platform::MediaClock::current().now();
  if (now - announced_ >= kAnnouncementInterval) {
    postAnnouncement();
    return;
  }
  pendingAnnouncement_ = std::make_shared<bool>(false);
  const std::weak_ptr<platform::View> weak = weak_from_this();
  platform::DispatchQueue::main().asyncAfter(
      seconds(announced_ + kAnnouncementInterval - now), [weak, token = pendingAnnouncement_] {
        auto self = std::static_pointer_cast<PreviewNoticeView>(weak.lock());
        if (self && self->pendingAnnouncement_ == token) self->postAnnouncement();
      });
}

void PreviewNoticeView::postAnnouncement() {
  // Cleared and stamped before the callback, so a notice shown from within it is scheduled and not
  // posted at once.
  pendingAnnouncement_.reset();
  announced_ = platform::MediaClock::current().now();
  if (onAnnounce) onAnnounce(text_, kAnnouncementPriority);
}

// Uses the text already set by show. For bounds of 400 by 300 and a text of 100 by 14, the width
// is min(376, 124) = 124, x is 138, the top is 300 - 14 - 22 = 264 and the height is 24, which
// leaves 12 below.
void PreviewNoticeView::place(platform::Rect bounds) {
  const platform::Size fitting = measure ? measure(text_) : platform::Size{};
  const double w = fitting.width, h = fitting.height;
  const double width = std::min(bounds.size.width - 24, w + 24);
  const double x = bounds.origin.x + (bounds.size.width - width) / 2;
  const double top = bounds.maxY() - h - 22;
  setFrame(platform::makeRect(x, top, width, h + 10));
  labelFrame_ = platform::makeRect(12, 5, width - 24, h);
}

void PreviewNoticeView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const double w = bounds().size.width, h = bounds().size.height, r = std::min({kCornerRadius, w / 2, h / 2});
  // Fill and text are drawn into a group and painted once with the layer's opacity, so they fade
  // as one picture.
  cairo_push_group(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, w - r, r, r, -G_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, G_PI / 2);
  cairo_arc(cr, r, h - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, r, r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, kBackgroundAlpha);
  cairo_fill(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text_.c_str(), -1);
  // In a very narrow pane the label width can be negative, and Pango reads -1 as no limit, hence
  // the floor at 0. The width is also what makes the ellipsis take effect.
  pango_layout_set_width(layout, int(std::max(0.0, labelFrame_.size.width) * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_move_to(cr, labelFrame_.origin.x, labelFrame_.origin.y);
  platform::GraphicsContext::showLayout(cr, layout);
  g_object_unref(layout);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, std::clamp(layer_->presentationOpacity(), 0.0, 1.0));
  frames_.wake();
}

}  // namespace orvane
