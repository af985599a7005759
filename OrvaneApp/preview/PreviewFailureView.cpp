#include "OrvaneApp/preview/PreviewFailureView.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

struct Text {
  const std::string& text;
  double size;
  bool semibold;
  bool wraps;
};

PangoLayout* makeLayout(cairo_t* cr, PangoFontMap* fontMap, const Text& t, double width) {
  PangoLayout* layout = nullptr;
  if (cr) {
    layout = pango_cairo_create_layout(cr);
  } else {
    PangoContext* context = pango_font_map_create_context(fontMap);
    layout = pango_layout_new(context);
    g_object_unref(context);
  }
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, t.size * PANGO_SCALE);
  if (t.semibold) pango_font_description_set_weight(font, PANGO_WEIGHT_SEMIBOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, t.text.c_str(), -1);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_width(layout, int(std::max(0.0, width) * PANGO_SCALE));
  if (t.wraps) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -PreviewFailureView::kDetailLines);
  }
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
  return layout;
}

platform::Size measured(const Text& t, double width) {
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  PangoLayout* layout = makeLayout(nullptr, fontMap, t, width);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return {std::min(double(w), width), double(h)};
}

void show(cairo_t* cr, const Text& t, platform::Rect frame, double gray) {
  PangoLayout* layout = makeLayout(cr, nullptr, t, frame.size.width);
  cairo_set_source_rgba(cr, gray, gray, gray, 1);
  cairo_move_to(cr, frame.origin.x, frame.origin.y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace

std::shared_ptr<PreviewFailureView> PreviewFailureView::make(const std::string& url,
                                                             const std::string& reason,
                                                             std::function<void()> retry) {
  auto view = std::shared_ptr<PreviewFailureView>(new PreviewFailureView());
  view->retry_ = std::move(retry);
  view->detail_ = reason + "\n" + url;
  return view;
}

// The three are stacked and the stack is centred in the panel.
void PreviewFailureView::layout() {
  const platform::Size size = bounds().size;
  const double stack = std::max(0.0, size.width - 2 * kSideMargin);
  const platform::Size title = measured({title_, kTitleSize, true, false}, stack);
  const platform::Size detail = measured({detail_, kDetailSize, false, true}, std::min(stack, kDetailWidth));
  const platform::Size button{std::min(kButtonSize.width, stack), kButtonSize.height};
  const double height = title.height + kSpacing + detail.height + kSpacing + button.height;
  double y = (size.height - height) / 2;
  const auto centred = [&](platform::Size s) {
    const platform::Rect r = platform::makeRect((size.width - s.width) / 2, y, s.width, s.height);
    y += s.height + kSpacing;
    return r;
  };
  titleFrame_ = centred(title);
  detailFrame_ = centred(detail);
  buttonFrame_ = centred(button);
}

void PreviewFailureView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  // The window background, text and button of the window's appearance.
  const bool dark = sidebarDrawsDark(*this);
  const double background = dark ? 0.14 : 0.925, text = dark ? 0.92 : 0.1, detail = dark ? 0.62 : 0.45,
               button = dark ? 0.3 : 1;
  cairo_set_source_rgba(cr, background, background, background, 1);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
  show(cr, {title_, kTitleSize, true, false}, titleFrame_, text);
  show(cr, {detail_, kDetailSize, false, true}, detailFrame_, detail);
  cairo_set_source_rgba(cr, button, button, button, 1);
  cairo_rectangle(cr, buttonFrame_.origin.x, buttonFrame_.origin.y, buttonFrame_.size.width,
                  buttonFrame_.size.height);
  cairo_fill(cr);
  show(cr, {buttonTitle_, kDetailSize, false, false},
       platform::makeRect(buttonFrame_.origin.x, buttonFrame_.origin.y + 4, buttonFrame_.size.width, 16), text);
}

void PreviewFailureView::mouseDown(const platform::MouseEvent& event) {
  if (buttonFrame_.contains(convertPointFrom(event.locationInWindow, nullptr))) reloadPressed();
}

void PreviewFailureView::reloadPressed() const {
  if (retry_) retry_();
}

}  // namespace orvane
