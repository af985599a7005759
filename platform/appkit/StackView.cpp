/*
 * Keeps one view for each described element and arranges the views in a column, a row or a grid.
 * setElements() matches new descriptions to the existing slots, so a view and its state outlive a
 * rebuild. place() does the arithmetic for both sizeThatFits() and layout() and changes nothing
 * itself: measuring passes an infinite height, and layout passes the real bounds. Its frames run
 * parallel to the slots and include the insets, while the size it returns leaves them out.
 */
#include "platform/appkit/StackView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane::platform {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isSpacer(const View& view) { return dynamic_cast<const SpacerView*>(&view) != nullptr; }

}  // namespace

StackView::StackView() = default;
StackView::StackView(Style style) : style_(style) {}

void StackView::setStyle(const Style& style) {
  // A rebuild that passes an equal style causes no new layout or drawing from here.
  if (style == style_) return;
  style_ = style;
  setNeedsLayout();
  setNeedsDisplay();
}

Element StackView::element(std::string key, Style style, std::vector<Element> children) {
  // Shared and constant, so copies of the element share one list of children, and the update can
  // run again without using it up.
  auto shared = std::make_shared<const std::vector<Element>>(std::move(children));
  return Element::of<StackView>(std::move(key), [style, shared](StackView& stack) {
    stack.setStyle(style);
    stack.setElements(*shared);
  });
}

void StackView::setElements(const std::vector<Element>& elements) {
  std::vector<Slot> previous = std::move(slots_);
  // A moved-from vector has no promised contents, so it is emptied before it is filled again.
  slots_.clear();
  std::map<std::type_index, int> positions;
  for (const Element& element : elements) {
    // Elements without a key are numbered by type: two of one type and one of another become #0,
    // #1 and #0. They are therefore matched by position, and one inserted in front takes over the
    // view of the one it displaces.
    const std::string key = element.key.empty() ? "#" + std::to_string(positions[element.type]++) : element.key;
    // A slot whose view was already taken is passed over, so two elements with the same key get a
    // view each.
    auto found = std::find_if(previous.begin(), previous.end(),
                              [&](const Slot& slot) { return slot.view && slot.key == key && slot.type == element.type; });
    std::shared_ptr<View> view;
    if (found != previous.end()) {
      view = std::move(found->view);
    } else {
      view = element.make();
      // Only new views are added. A kept view stays where it was among the subviews, so their
      // order can differ from that of the slots, which decides the arrangement.
      addSubview(view);
    }
    // Runs for kept and new views alike, which is how a kept view receives its new contents.
    if (element.update) element.update(*view);
    slots_.push_back({key, element.type, std::move(view), element.item});
  }
  for (const Slot& slot : previous) {
    // What still has a view here was matched by no element.
    if (slot.view) slot.view->removeFromSuperview();
  }
  setNeedsLayout();
}

std::vector<View*> StackView::arrangedSubviews() const {
  std::vector<View*> views;
  for (const Slot& slot : slots_) views.push_back(slot.view.get());
  return views;
}

StackView::Alignment StackView::alignmentOf(const StackItem& item) const {
  switch (item.align) {
    case StackItem::Align::inherit: return style_.alignment;
    case StackItem::Align::leading: return Alignment::leading;
    case StackItem::Align::center: return Alignment::center;
    case StackItem::Align::trailing: return Alignment::trailing;
    case StackItem::Align::fill: return Alignment::fill;
  }
  return style_.alignment;
}

// A hidden view keeps its place in the result with an empty frame, so that indexes still match the
// slots, but it takes neither room nor spacing.
std::pair<std::vector<Rect>, Size> StackView::place(Size size) const {
  const EdgeInsets& in = style_.insets;
  const double innerWidth = std::max(0.0, size.width - in.left - in.right);
  const double innerHeight = std::max(0.0, size.height - in.top - in.bottom);
  const bool vertical = style_.axis == Axis::vertical;
  std::vector<Rect> frames(slots_.size());
  std::vector<bool> shown(slots_.size());
  size_t visible = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    shown[i] = !slots_[i].view->isHidden();
    if (shown[i]) ++visible;
  }
  // Three visible items at a spacing of 8 need 16; none or one needs 0.
  const double spacing = style_.spacing * double(visible > 0 ? visible - 1 : 0);
  if (style_.axis == Axis::grid) return placeGrid(innerWidth, shown);

  if (vertical) {
    // Widths first, then the heights they give, then the spacers share
    // what is left.
    double used = spacing;
    double widest = 0;
    int spacers = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!shown[i]) continue;
      const Slot& slot = slots_[i];
      const EdgeInsets& m = slot.item.margin;
      const double available = std::max(0.0, innerWidth - m.left - m.right);
      const Alignment alignment = alignmentOf(slot.item);
      double width = available;
      // A width set on the item is used as it is, even beyond the available width.
      if (slot.item.width) {
        width = *slot.item.width;
      } else if ((alignment != Alignment::fill && !slot.item.flexible) || !std::isfinite(available)) {
        // Measured without a width, even a filling item has its own.
        width = std::min(slot.view->sizeThatFits({available, kInfinity}).width, available);
      }
      double height = 0;
      if (isSpacer(*slot.view)) {
        height = static_cast<const SpacerView&>(*slot.view).minimum;
        ++spacers;
      } else {
        height = slot.item.height ? *slot.item.height : slot.view->sizeThatFits({width, kInfinity}).height;
        // A growing item takes a share of the leftover height just as a spacer does, on top of its
        // own height.
        if (slot.item.grows) ++spacers;
      }
      height = std::max(height, slot.item.minHeight);
      frames[i] = makeRect(0, 0, width, height);
      used += height + m.top + m.bottom;
      widest = std::max(widest, width + m.left + m.right);
    }
    // With 300 inside, 220 used and two that grow, each gains 40. When the height is infinite, as
    // in measuring, nothing is handed out and the natural height results.
    const double extra = std::isfinite(size.height) && spacers > 0 ? std::max(0.0, innerHeight - used) / spacers : 0;
    double y = in.top;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!shown[i]) continue;
      const Slot& slot = slots_[i];
      const EdgeInsets& m = slot.item.margin;
      Rect& frame = frames[i];
      if (isSpacer(*slot.view) || slot.item.grows) frame.size.height += extra;
      const double available = std::max(0.0, innerWidth - m.left - m.right);
      double x = in.left + m.left;
      switch (alignmentOf(slot.item)) {
        case Alignment::center: x += (available - frame.size.width) / 2; break;
        case Alignment::trailing: x += available - frame.size.width; break;
        // Leading and filling items both start at the left margin; a filling one has its width
        // already.
        default: break;
      }
      frame.origin = {x, y + m.top};
      y += m.top + frame.size.height + m.bottom + style_.spacing;
    }
    return {frames, {widest, used + extra * spacers}};
  }

  // Along a row: fixed and natural widths, then the flexible items share
  // the free width.
  double used = spacing;
  int flexible = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!shown[i]) continue;
    const Slot& slot = slots_[i];
    const EdgeInsets& m = slot.item.margin;
    // Margins count for flexible items too, although their widths are not known yet.
    used += m.left + m.right;
    if (slot.item.width) {
      frames[i].size.width = *slot.item.width;
    } else if (slot.item.flexible || isSpacer(*slot.view)) {
      ++flexible;
      if (isSpacer(*slot.view)) frames[i].size.width = static_cast<const SpacerView&>(*slot.view).minimum;
      continue;
    } else {
      // Rounded up, so that a fraction of a point is not cut from the content.
      frames[i].size.width =
          std::max(slot.item.minWidth, std::ceil(slot.view->sizeThatFits({kInfinity, kInfinity}).width));
    }
    used += frames[i].size.width;
  }
  const bool measuring = !std::isfinite(size.width);
  // With 300 inside and 180 used, two flexible items share 120 and get 60 each. While measuring
  // there is no finite width to share.
  double free = measuring ? 0 : std::max(0.0, innerWidth - used);
  // A flexible item that needs less than its share (a spacer at its
  // minimum) leaves the rest to the others: shares are equal here.
  const double share = flexible > 0 ? free / flexible : 0;
  double tallest = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!shown[i]) continue;
    const Slot& slot = slots_[i];
    Rect& frame = frames[i];
    if (!slot.item.width && (slot.item.flexible || isSpacer(*slot.view))) {
      if (measuring && !isSpacer(*slot.view)) {
        // Measured without a width, a flexible item reports its natural one, so the row can say
        // how wide it would like to be.
        frame.size.width = std::ceil(slot.view->sizeThatFits({kInfinity, kInfinity}).width);
      } else {
        frame.size.width = std::max(frame.size.width, share);
      }
    }
    double height = 0;
    if (!isSpacer(*slot.view)) {
      // Asked only now, because the height can depend on the width just settled.
      height = slot.item.height ? *slot.item.height : slot.view->sizeThatFits({frame.size.width, kInfinity}).height;
    }
    frame.size.height = std::max(height, slot.item.minHeight);
    tallest = std::max(tallest, frame.size.height + slot.item.margin.top + slot.item.margin.bottom);
  }
  // The minimum length covers the whole box, so the insets come off: 44 with insets of 10 above
  // and below leaves 24.
  tallest = std::max(tallest, style_.minLength - in.top - in.bottom);
  // A box lower than its content does not squeeze the row; the items keep their height and reach
  // past the edge.
  const double rowHeight = std::isfinite(size.height) ? std::max(innerHeight, tallest) : tallest;
  double x = in.left;
  double total = spacing;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!shown[i]) continue;
    const Slot& slot = slots_[i];
    const EdgeInsets& m = slot.item.margin;
    Rect& frame = frames[i];
    const double available = std::max(0.0, rowHeight - m.top - m.bottom);
    double y = in.top + m.top;
    switch (alignmentOf(slot.item)) {
      // Across a row, leading means the top and trailing the bottom.
      case Alignment::leading: break;
      case Alignment::trailing: y += available - frame.size.height; break;
      case Alignment::fill: frame.size.height = available; break;
      case Alignment::center: y += (available - frame.size.height) / 2; break;
    }
    // Centring 16 in 25 gives 4.5, which is rounded to 5 so that the item starts on a whole point.
    frame.origin = {x + m.left, std::round(y)};
    x += m.left + frame.size.width + m.right + style_.spacing;
    // The spacing was counted at the start, so the total has none after the last item, whereas x
    // does run past it.
    total += m.left + frame.size.width + m.right;
  }
  return {frames, {total, tallest}};
}

size_t StackView::gridColumns(double width, double minimum, double spacing) {
  // Written as a negation so that a width that is not a number also gives one column. The last
  // test keeps the division below from a zero or negative divisor.
  if (!(width >= minimum) || !std::isfinite(width) || minimum + spacing <= 0) return 1;
  // Each column brings one spacing except the last, so one is added to the width first. A width of
  // 500 with a minimum of 150 and spacing of 10 gives 510 / 160, hence 3 columns, of 160 each once
  // stretched.
  return std::max<size_t>(1, size_t(std::floor((width + spacing) / (minimum + spacing))));
}

// Of an item's own settings only the minimum height counts in a grid; margins, alignment and fixed
// sizes are not used.
std::pair<std::vector<Rect>, Size> StackView::placeGrid(double innerWidth, const std::vector<bool>& shown) const {
  const EdgeInsets& in = style_.insets;
  const size_t columns = gridColumns(innerWidth, style_.minColumnWidth, style_.spacing);
  const double cell = std::isfinite(innerWidth)
                          ? std::max(0.0, (innerWidth - style_.spacing * double(columns - 1)) / double(columns))
                          : style_.minColumnWidth;
  std::vector<Rect> frames(slots_.size());
  double y = in.top;
  double rowHeight = 0;
  size_t column = 0;
  std::vector<size_t> row;
  // A row's cells take its tallest item's height.
  const auto finishRow = [&] {
    for (size_t i : row) frames[i].size.height = rowHeight;
    // An empty row adds nothing, so finishing again after a full last row does no harm.
    if (!row.empty()) y += rowHeight + style_.spacing;
    row.clear();
    rowHeight = 0;
    column = 0;
  };
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!shown[i]) continue;
    const double height = slots_[i].view->sizeThatFits({cell, kInfinity}).height;
    frames[i] = makeRect(in.left + double(column) * (cell + style_.spacing), y, cell, height);
    rowHeight = std::max({rowHeight, height, slots_[i].item.minHeight});
    row.push_back(i);
    if (++column == columns) finishRow();
  }
  // Closes a last row that is only partly filled.
  finishRow();
  // Takes off the spacing after the last row. Two rows of 30 with spacing 10 and a top inset of 5
  // end at 85, which gives 70.
  const double height = y > in.top ? y - style_.spacing - in.top : 0;
  return {frames, {double(columns) * cell + style_.spacing * double(columns - 1), height}};
}

Size StackView::sizeThatFits(Size proposal) const {
  const EdgeInsets& in = style_.insets;
  // The infinite height keeps spacers and growing items at their least, so the answer is what the
  // content needs.
  const auto [frames, needed] = place({proposal.width, kInfinity});
  if (style_.axis == Axis::grid) {
    const double width = std::isfinite(proposal.width) ? proposal.width : needed.width + in.left + in.right;
    return {width, std::max(style_.minLength, needed.height + in.top + in.bottom)};
  }
  if (style_.axis == Axis::vertical) {
    double width = needed.width + in.left + in.right;
    const bool fills = std::any_of(slots_.begin(), slots_.end(), [this](const Slot& s) {
      return !s.view->isHidden() && (s.item.flexible || alignmentOf(s.item) == Alignment::fill);
    });
    // A column takes the whole width offered when an item wants to fill it or a background is to
    // be drawn across it. Otherwise it is as wide as its content, up to the offer.
    if (std::isfinite(proposal.width) && (fills || style_.background.kind != Background::Kind::none)) {
      width = proposal.width;
    } else if (std::isfinite(proposal.width)) {
      width = std::min(width, proposal.width);
    }
    return {width, std::max(style_.minLength, needed.height + in.top + in.bottom)};
  }
  const bool flexible = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) {
    return !s.view->isHidden() && (s.item.flexible || isSpacer(*s.view));
  });
  double width = needed.width + in.left + in.right;
  // One flexible item or spacer is enough for the row to claim all the width, since only then is
  // there something to absorb it.
  if (std::isfinite(proposal.width)) width = flexible ? proposal.width : std::min(width, proposal.width);
  return {width, std::max(style_.minLength, needed.height + in.top + in.bottom)};
}

void StackView::layout() {
  const auto [frames, needed] = place(bounds().size);
  for (size_t i = 0; i < slots_.size(); ++i) {
    // A hidden view keeps the frame it had; its entry here is empty.
    if (!slots_[i].view->isHidden()) slots_[i].view->setFrame(frames[i]);
  }
}

void StackView::draw(const Rect&) {
  const Background& background = style_.background;
  if (background.kind == Background::Kind::none) return;
  cairo_t* cr = GraphicsContext::current();
  if (cr == nullptr) return;
  const Rect box = bounds();
  switch (background.kind) {
    case Background::Kind::none: return;
    case Background::Kind::card: drawCard(cr, box, background.cornerRadius); return;
    case Background::Kind::fill:
      GraphicsContext::addRoundedRect(cr, box, background.cornerRadius);
      cairo_set_source_rgba(cr, background.red, background.green, background.blue, background.alpha);
      cairo_fill(cr);
      if (background.lineAlpha > 0) {
        // A line of width 1 is centred on its path, so half a point inward puts it wholly inside
        // the box.
        GraphicsContext::addRoundedRect(cr, box.insetBy(0.5, 0.5), background.cornerRadius);
        cairo_set_source_rgba(cr, background.red, background.green, background.blue, background.lineAlpha);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      return;
    case Background::Kind::outline:
      GraphicsContext::addRoundedRect(cr, box.insetBy(0.5, 0.5), background.cornerRadius);
      cairo_set_source_rgba(cr, background.red, background.green, background.blue, background.alpha);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      return;
  }
}

// The control background at 0.65, a hairline of the text colour at 0.07;
// dark, a faint lightening with a light hairline.
void StackView::drawCard(cairo_t* cr, const Rect& box, double cornerRadius) {
  // Read at each drawing, so the card follows a change of appearance once it is redrawn.
  const bool dark = DesktopAppearance::isDark();
  GraphicsContext::addRoundedRect(cr, box.insetBy(0.5, 0.5), cornerRadius);
  if (dark) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  } else {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.65);
  }
  // Keeps the path, which the hairline below then strokes.
  cairo_fill_preserve(cr);
  if (dark) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
  }
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

Element SpacerView::element(double minimum) {
  // Without a key, spacers are matched by their order among the spacers.
  return Element::of<SpacerView>({}, [minimum](SpacerView& spacer) { spacer.minimum = minimum; });
}

Element DividerView::element(std::string key, EdgeInsets margin) {
  Element e = Element::of<DividerView>(std::move(key));
  e.item.margin = margin;
  // Fills across the stack, so the line runs the full width of a column or the full height of a
  // row.
  e.item.align = StackItem::Align::fill;
  return e;
}

Size DividerView::sizeThatFits(Size proposal) const {
  // A row measures its items with an infinite width and gets 1 here, which makes the divider an
  // upright line there; in a column it takes the width offered.
  return {std::isfinite(proposal.width) ? proposal.width : 1, 1};
}

void DividerView::draw(const Rect&) {
  cairo_t* cr = GraphicsContext::current();
  if (cr == nullptr) return;
  const double ink = DesktopAppearance::isDark() ? 1 : 0;
  cairo_set_source_rgba(cr, ink, ink, ink, 0.1);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
}

}  // namespace orvane::platform
