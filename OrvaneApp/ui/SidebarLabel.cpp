// Pango lays out the labels' runs with the desktop's sans-serif face at
// absolute sizes (an AppKit point is one logical pixel).
#include "OrvaneApp/ui/SidebarLabel.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// Frees a layout together with the context reference that layoutFor was given. The layout holds a
// reference of its own, so the context outlives the first unref; it has to be fetched before the
// layout goes, because the pointer comes from the layout.
struct LayoutDeleter {
  void operator()(PangoLayout* layout) const {
    g_object_unref(pango_layout_get_context(layout));
    g_object_unref(layout);
  }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoWeight pangoWeight(SidebarFont::Weight weight) {
  switch (weight) {
    case SidebarFont::Weight::regular:
      return PANGO_WEIGHT_NORMAL;
    case SidebarFont::Weight::medium:
      return PANGO_WEIGHT_MEDIUM;
    case SidebarFont::Weight::semibold:
      return PANGO_WEIGHT_SEMIBOLD;
  }
  return PANGO_WEIGHT_NORMAL;
}

// Scales 0 to 1 onto Pango's 16-bit channels, rounding to the nearest: 0.85 gives 55704.75 and
// becomes 55705. Clamping first keeps out-of-range components from wrapping round in the cast.
guint16 channel(double value) { return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5); }

// Takes ownership of the context.
Layout layoutFor(PangoContext* context, const std::vector<SidebarTextRun>& runs, bool dark) {
  Layout layout(pango_layout_new(context));
  std::string plain;
  // All runs share one layout, so spacing and line breaks run across their borders; attributes
  // then mark where each style applies.
  for (const SidebarTextRun& run : runs) plain += run.text;
  pango_layout_set_text(layout.get(), plain.c_str(), static_cast<int>(plain.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  guint start = 0;
  for (const SidebarTextRun& run : runs) {
    // Pango counts attribute positions in UTF-8 bytes, not characters, so the string's size is the
    // right step: a run holding only "é" moves the end by 2.
    const guint end = start + static_cast<guint>(run.text.size());
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Sans");
    // Absolute sizes are in Pango units and skip the resolution scaling: size 11 becomes 11 * 1024
    // = 11264.
    pango_font_description_set_absolute_size(font, run.font.size * PANGO_SCALE);
    pango_font_description_set_weight(font, pangoWeight(run.font.weight));
    // The list takes ownership of each inserted attribute, so nothing here frees them. The range
    // has to be set before the insert, which orders the list by start index.
    auto add = [&](PangoAttribute* attribute) {
      attribute->start_index = start;
      attribute->end_index = end;
      pango_attr_list_insert(attributes, attribute);
    };
    add(pango_attr_font_desc_new(font));
    // The attribute holds its own copy of the description.
    pango_font_description_free(font);
    if (run.font.monospacedDigits) add(pango_attr_font_features_new("tnum"));
    const SidebarColor::RGBA ink = run.color.resolved(dark);
    add(pango_attr_foreground_new(channel(ink[0]), channel(ink[1]), channel(ink[2])));
    add(pango_attr_foreground_alpha_new(channel(ink[3])));
    start = end;
  }
  pango_layout_set_attributes(layout.get(), attributes);
  // The layout keeps its own reference to the list, so this drops only the local one.
  pango_attr_list_unref(attributes);
  return layout;
}

// Needs no cairo target, so text can be measured outside a draw. The light colours passed here
// don't matter, as ink has no effect on size.
Layout measuringLayout(const std::vector<SidebarTextRun>& runs) {
  return layoutFor(pango_font_map_create_context(pango_cairo_font_map_get_default()), runs, false);
}

}  // namespace

SidebarTextMeasure SidebarTextMeasure::pango() {
  SidebarTextMeasure m;
  m.width = [](const std::vector<SidebarTextRun>& runs) {
    const Layout layout = measuringLayout(runs);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
  };
  m.height = [](const std::vector<SidebarTextRun>& runs, double width, int maxLines) {
    const Layout layout = measuringLayout(runs);
    // Pango reads a negative width as "don't wrap", so a view without room is measured at 1 point
    // instead.
    pango_layout_set_width(layout.get(), static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (maxLines > 0) {
      // A negative height is a number of lines for each paragraph, and Pango honours it only while
      // ellipsizing is on, so the two calls belong together. Zero or fewer maxLines leaves the
      // text unlimited.
      pango_layout_set_height(layout.get(), -maxLines);
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    }
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return double(logical.height) / PANGO_SCALE;
  };
  return m;
}

// The Pango measure is built on the first call. The reference is to the one shared measure, which
// install overwrites, so a later install also changes what a kept reference does.
SidebarTextMeasure& SidebarTextMeasure::current() {
  static SidebarTextMeasure measure = pango();
  return measure;
}

namespace {

uint64_t& installed() {
  static uint64_t count = 0;
  return count;
}

}  // namespace

void SidebarTextMeasure::install(SidebarTextMeasure measure) {
  current() = std::move(measure);
  // The count starts at 0 and grows with each install, so a caller that stores widths can compare
  // generations and measure again.
  ++installed();
}

uint64_t SidebarTextMeasure::generation() { return installed(); }

double SidebarTextMeasure::widthOf(std::string_view text, const SidebarFont& font) {
  // Empty text is answered here and never reaches the installed measure.
  if (text.empty()) return 0;
  return current().width({SidebarTextRun{std::string(text), font, SidebarColor::labelColor()}});
}

// Sets no width on the layout, so the text is neither wrapped nor shortened. Text wider than the
// rectangle sticks out equally on both sides: 40 in 34 starts 3 to the left.
void sidebarDrawCentredText(cairo_t* cr, const std::vector<SidebarTextRun>& runs, const platform::Rect& rect,
                            bool dark) {
  if (cr == nullptr || runs.empty()) return;
  const Layout layout = layoutFor(pango_cairo_create_context(cr), runs, dark);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  const double width = double(logical.width) / PANGO_SCALE, height = double(logical.height) / PANGO_SCALE;
  cairo_save(cr);
  cairo_move_to(cr, rect.origin.x + (rect.size.width - width) / 2, rect.origin.y + (rect.size.height - height) / 2);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
}

void SidebarLabel::setText(std::string text) {
  // The shortcut holds only for plain text. A label showing runs has to drop them even when their
  // joined text is the same, since their fonts and colours would go on overriding the label's.
  if (runs_.empty() && text == text_) return;
  runs_.clear();
  text_ = std::move(text);
  setNeedsDisplay();
}

void SidebarLabel::setRuns(std::vector<SidebarTextRun> runs) {
  text_.clear();
  // Keeps the joined text in step with the runs. It has to happen before the move below empties
  // the argument.
  for (const SidebarTextRun& run : runs) text_ += run.text;
  runs_ = std::move(runs);
  setNeedsDisplay();
}

// Runs win over plain text. Plain text takes the font and textColor at the time of the call, so a
// change to either field shows in the next measurement or drawing.
std::vector<SidebarTextRun> SidebarLabel::attributed() const {
  if (!runs_.empty()) return runs_;
  if (text_.empty()) return {};
  return {SidebarTextRun{text_, font, textColor}};
}

double SidebarLabel::attributedWidth() const {
  const auto runs = attributed();
  return runs.empty() ? 0 : SidebarTextMeasure::current().width(runs);
}

double SidebarLabel::lineHeight() const {
  return SidebarTextMeasure::current().height({SidebarTextRun{"M", font, textColor}}, 1000, 1);
}

double SidebarLabel::cellHeight(double width) const {
  const auto runs = attributed();
  if (runs.empty()) return lineHeight();
  // Truncating labels always measure as one line; a wrapping label with maximumLines at 0 measures
  // all its lines.
  const int lines = lineBreak == LineBreak::wordWrap ? maximumLines : 1;
  return SidebarTextMeasure::current().height(runs, width, lines);
}

// Splits the runs at newlines and measures each line by itself: the widest gives the width, the
// sum gives the height. "a\n\nb" makes three lines, the middle one empty and lineHeight tall. An
// empty label gets width 0 and one line's height.
platform::Size SidebarLabel::fittingSize() const {
  std::vector<std::vector<SidebarTextRun>> lines(1);
  for (const SidebarTextRun& run : attributed()) {
    size_t start = 0;
    for (size_t end = run.text.find('\n'); end != std::string::npos; end = run.text.find('\n', start)) {
      // Pieces join the last open line, so a line can hold several styles and a run can span
      // several lines.
      if (end > start) lines.back().push_back({run.text.substr(start, end - start), run.font, run.color});
      lines.emplace_back();
      start = end + 1;
    }
    if (start < run.text.size()) lines.back().push_back({run.text.substr(start), run.font, run.color});
  }
  const SidebarTextMeasure& measure = SidebarTextMeasure::current();
  double width = 0, height = 0;
  for (const auto& line : lines) {
    width = std::max(width, line.empty() ? 0 : measure.width(line));
    // The huge width keeps a long line from being shortened or wrapped while its height is taken.
    height += line.empty() ? lineHeight() : measure.height(line, 100000, 1);
  }
  return {std::ceil(width), std::ceil(height)};
}

void SidebarLabel::sizeToFit() { setFrameSize(fittingSize()); }

namespace {

PangoAlignment pangoAlignment(SidebarLabel::Alignment alignment) {
  switch (alignment) {
    case SidebarLabel::Alignment::center:
      return PANGO_ALIGN_CENTER;
    case SidebarLabel::Alignment::right:
      return PANGO_ALIGN_RIGHT;
    case SidebarLabel::Alignment::left:
      return PANGO_ALIGN_LEFT;
  }
  return PANGO_ALIGN_LEFT;
}

}  // namespace

// Draws text on one line, cut with an ellipsis at the end if the box is too narrow. The alignment
// works within the layout's width, so the starting point is the box's left edge for each
// alignment, and only the vertical position is computed.
void sidebarDrawLine(cairo_t* cr, const std::vector<SidebarTextRun>& runs, const platform::Rect& box,
                     SidebarLabel::Alignment alignment, bool dark) {
  if (cr == nullptr || runs.empty() || box.size.width <= 0) return;
  const Layout layout = layoutFor(pango_cairo_create_context(cr), runs, dark);
  pango_layout_set_width(layout.get(), static_cast<int>(box.size.width * PANGO_SCALE));
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout.get(), pangoAlignment(alignment));
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  const double height = double(logical.height) / PANGO_SCALE;
  cairo_save(cr);
  cairo_move_to(cr, box.origin.x, box.origin.y + (box.size.height - height) / 2);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
}

void SidebarLabel::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  const auto runs = attributed();
  const platform::Rect b = bounds();
  // An empty label paints nothing, not even its background.
  if (cr == nullptr || runs.empty() || b.size.width <= 0) return;
  if (background) sidebarFillRoundedRect(cr, b, cornerRadius, *background, sidebarDrawsDark(*this));
  const Layout layout = layoutFor(pango_cairo_create_context(cr), runs, sidebarDrawsDark(*this));
  pango_layout_set_width(layout.get(), static_cast<int>(b.size.width * PANGO_SCALE));
  // A wrapping label without a line limit shows every line, as its
  // cellHeight measured them: Pango ellipsizes after the first line of a
  // paragraph unless it is given no ellipsis at all.
  const bool unlimited = lineBreak == LineBreak::wordWrap && maximumLines <= 0;
  // The wrap mode and line limit have to match those of the height measure, or the text would not
  // fit the height cellHeight gave. A limit of 2 becomes a layout height of -2, two lines for each
  // paragraph.
  if (lineBreak == LineBreak::wordWrap) {
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (!unlimited) pango_layout_set_height(layout.get(), -maximumLines);
  }
  if (!unlimited)
    pango_layout_set_ellipsize(
        layout.get(), lineBreak == LineBreak::truncateMiddle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout.get(), pangoAlignment(alignment));
  cairo_save(cr);
  // Text starts at the top of the bounds and is not centred vertically, unlike in sidebarDrawLine,
  // so an owner places it through the frame.
  cairo_move_to(cr, b.origin.x, b.origin.y);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace orvane
