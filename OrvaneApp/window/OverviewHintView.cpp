/*
 * Measures, arranges and paints the key hints. Work is split by what changes: rebuild measures the
 * text and places caps and description inside each group when the mode changes, layout decides how
 * many groups fit the present width and centres the panel, and draw only paints the result. Groups
 * carry no text; draw pairs them by index with the items of the current mode, so both must come
 * from the same list in the same order.
 */
#include "OrvaneApp/window/OverviewHintView.h"

#include <cairo.h>

#include <cmath>

#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using platform::Rect;

namespace {

constexpr double kCapHeight = 18;
constexpr double kCapGap = 3;
constexpr double kDescriptionGap = 6;
constexpr double kGroupGap = 22;
constexpr double kMargin = 14;
constexpr double kKeySize = 10.5;
constexpr double kDescriptionSize = 11;

SidebarFont fontOf(double size) {
  // The weight is chosen by exact comparison with the key size, so the two text sizes must stay
  // different and be passed as these constants.
  return SidebarFont::system(size, size == kKeySize ? SidebarFont::Weight::medium : SidebarFont::Weight::regular);
}

double measured(std::string_view text, double size) { return SidebarTextMeasure::widthOf(text, fontOf(size)); }

}  // namespace

// The lists are built once and live until the program ends, so the returned reference stays valid.
const std::vector<OverviewHintView::Item>& OverviewHintView::items(Mode mode) {
  static const std::vector<Item> browsing{
      {{"Click"}, "Go to a pane"},
      {{"Drag"}, "Move a pane, or resize at a gap"},
      {{"Space"}, "Pick up the selected pane"},
      {{"Return"}, "Apply and close"},
      {{"Esc"}, "Close without changes"},
  };
  static const std::vector<Item> picking{
      {{"\u2190", "\u2192"}, "Gaps and columns"},
      {{"\u2191", "\u2193"}, "Places in a column"},
      {{"Space"}, "Drop here"},
      {{"Esc"}, "Put back"},
  };
  return mode == Mode::browsing ? browsing : picking;
}

// An empty measure is replaced by the default before rebuild calls it, as calling an empty
// std::function throws.
OverviewHintView::OverviewHintView(Rect frame, Measure measure)
    : View(frame), measure_(measure ? std::move(measure) : Measure(measured)) {
  rebuild();
}

void OverviewHintView::setAlpha(double alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  setNeedsDisplay();
}

void OverviewHintView::setMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  rebuild();
}

void OverviewHintView::rebuild() {
  ++rebuilds_;
  groups_.clear();
  label_.clear();
  for (const Item& item : items(mode_)) {
    Group group;
    double x = 0;
    for (const std::string& key : item.keys) {
      // Text gets 12 points of padding, and a cap is at least as wide as it is high. A text of
      // 20.3 gives 21 + 12 = 33; one of 5 gives 17, raised to 18.
      const double width = std::max(std::ceil(measure_(key, kKeySize)) + 12, kCapHeight);
      group.caps.push_back({{x, 0}, {width, kCapHeight}});
      x += width + kCapGap;
    }
    // x already includes the gap after the last cap, so that gap is taken off before the wider one
    // is added. After one cap of 33, x is 36 and the description starts at 39.
    const double left = item.keys.empty() ? kCapGap : x - kCapGap + kDescriptionGap;
    const double width = std::ceil(measure_(item.description, kDescriptionSize));
    const double height = std::ceil(kDescriptionSize * 1.2);
    group.description = {{left, (kCapHeight - height) / 2}, {width, height}};
    group.width = group.description.maxX();
    groups_.push_back(std::move(group));

    if (!label_.empty()) label_ += ". ";
    // The label reads like "Click: Go to a pane. Drag: ...", with several keys of one item parted
    // by spaces.
    for (size_t k = 0; k < item.keys.size(); ++k) label_ += (k ? " " : "") + item.keys[k];
    label_ += ": " + item.description;
  }
  setNeedsLayout();
}

void OverviewHintView::layout() {
  const double available = bounds().size.width;
  double used = 2 * kMargin;
  size_t visible = 0;
  for (const Group& group : groups_) {
    const double next = used + group.width + (visible > 0 ? kGroupGap : 0);
    // Stops at the first group that does not fit, even if a later one is shorter. With groups 100
    // wide, one needs 128 and two need 250, so a width of 200 shows one.
    if (next > available) break;
    used = next;
    ++visible;
  }
  const double width = visible > 0 ? used : 2 * kMargin;
  panel_ = {{std::round((available - width) * 0.5), 0}, {width, kHeight}};
  panelHidden_ = visible == 0;
  double x = kMargin;
  for (size_t i = 0; i < groups_.size(); ++i) {
    Group& group = groups_[i];
    group.hidden = i >= visible;
    // The frame is relative to the panel; 6 centres the 18-point caps in its height of 30. Hidden
    // groups get a frame as well but do not advance x.
    group.frame = {{x, 6}, {group.width, kCapHeight}};
    if (!group.hidden) x += group.width + kGroupGap;
  }
  setNeedsDisplay();
}

void OverviewHintView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || panelHidden_ || alpha_ <= 0) return;
  const bool dark = sidebarDrawsDark(*this);
  const SidebarColor label = SidebarColor::labelColor();
  // The bar is painted into a group first so that alpha applies once to the finished picture;
  // applied to each shape, it would let the panel show through the caps. The early return stands
  // before the push, keeping push and pop paired.
  cairo_push_group(cr);
  sidebarFillRoundedRect(cr, panel_, 9, SidebarColor::windowBackground().withAlphaComponent(0.85), dark);
  sidebarStrokeRoundedRect(cr, panel_, 9, 1, label.withAlphaComponent(0.1), dark);
  const std::vector<Item>& shown = items(mode_);
  for (size_t i = 0; i < groups_.size() && i < shown.size(); ++i) {
    const Group& group = groups_[i];
    if (group.hidden) continue;
    // Caps and descriptions are stored relative to their group, and groups relative to the panel,
    // so both origins are added.
    const platform::Point at{panel_.minX() + group.frame.minX(), panel_.minY() + group.frame.minY()};
    for (size_t k = 0; k < group.caps.size() && k < shown[i].keys.size(); ++k) {
      const Rect cap = group.caps[k].offsetBy(at.x, at.y);
      sidebarFillRoundedRect(cr, cap.insetBy(0.5, 0.5), 4, label.withAlphaComponent(0.08), dark);
      sidebarStrokeRoundedRect(cr, cap, 4, 1, label.withAlphaComponent(0.3), dark);
      sidebarDrawCentredText(cr, {SidebarTextRun{shown[i].keys[k], fontOf(kKeySize), label}}, cap, dark);
    }
    sidebarDrawCentredText(
        cr, {SidebarTextRun{shown[i].description, fontOf(kDescriptionSize), SidebarColor::secondaryLabelColor()}},
        group.description.offsetBy(at.x, at.y), dark);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha_);
}

}  // namespace orvane
