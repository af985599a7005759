/*
 * Shows the current power mode as a tinted card, with its explanation either inside the card or in
 * a panel beside it. The setters store state and ask for a redraw; drawing() turns that state into
 * a plain description, and draw() paints it. In the wide form toggle() unfolds the text in place
 * and onToggle tells the owner, who can ask preferredHeight() for the new height. In the compact
 * form toggle() opens a side panel instead, which placePanel() fills and positions. Measuring and
 * drawing the text must use the same font sizes and insets, or the text is cut off.
 */
#include "OrvaneApp/activity/PowerIndicatorView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/DesktopIcon.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/SymbolNames.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

// Puts a line break between paragraphs but none at the ends. A mode without an explanation gives
// an empty string.
std::string joinedParagraphs(PowerMode mode) {
  std::string text;
  if (const auto* paragraphs = powerModeExplanation(mode)) {
    for (auto paragraph : *paragraphs) {
      if (!text.empty()) text += '\n';
      text += paragraph;
    }
  }
  return text;
}

// Until the backend's text layer measures, a plain estimate: characters of
// half the font size, lines of 1.2 times it.
double estimate(const std::string& text, double fontSize, double width) {
  if (text.empty()) return 0;
  // At least one character per line, so a width of 0 does not lead to a division by zero. At size
  // 11 a width of 200 holds floor(200 / 5.5) = 36 characters.
  double perLine = std::max(1.0, std::floor(width / (fontSize * 0.5)));
  double lines = 0;
  size_t start = 0;
  // The comparison includes the end of the text, so a final line break adds one more line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // An empty paragraph still takes a line. One of 80 characters at 36 per line takes 3, which at
    // size 11 makes 3 * 11 * 1.2 = 39.6.
    lines += std::max(1.0, std::ceil(static_cast<double>(end - start) / perLine));
    start = end + 1;
  }
  return lines * fontSize * 1.2;
}

}  // namespace

// An empty measure is replaced by the estimate, so measure_ can be called without a check. The
// view starts hidden and is shown by setMode().
PowerIndicatorView::PowerIndicatorView(Rect frame, Metrics metrics, Measure measure)
    : View(frame), metrics_(metrics), measure_(measure ? std::move(measure) : Measure(estimate)) {
  explanationLabel_ = std::make_shared<SidebarLabel>();
  explanationLabel_->lineBreak = SidebarLabel::LineBreak::wordWrap;
  explanationLabel_->maximumLines = 24;
  setHidden(true);
}

// Going back to normal also folds the card, so the next mode starts with its text closed.
void PowerIndicatorView::setMode(PowerMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  setHidden(mode == PowerMode::normal);
  if (mode == PowerMode::normal) {
    expanded_ = false;
    if (accessibilityExpanded_) accessibilityExpanded_ = false;
  }
  toolTip_ = std::string(powerModeDetail(mode).value_or(""));
  accessibilityLabel_ = std::string(powerModeTitle(mode).value_or(""));
  setNeedsDisplay();
  if (mode == PowerMode::normal) {
    hidePanel();
    hovered_ = false;
  } else {
    // false means that an open panel gets the new mode's text, but a closed one is not opened.
    placePanel(false);
  }
}

void PowerIndicatorView::setBatteryLevel(std::optional<double> level) {
  if (level == batteryLevel_) return;
  batteryLevel_ = level;
  // The accessibility value follows the level in every mode, unlike the drawn charge, which
  // chargeText() limits to low power.
  accessibilityValue_ = level ? std::optional(powerModeBatteryText(*level)) : std::nullopt;
  setNeedsDisplay();
  placePanel(false);
}

void PowerIndicatorView::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  setNeedsDisplay();
  // The wide card shows the text itself, so the panel has to go. expanded_ is left alone in both
  // directions: a card unfolded before it became compact is unfolded again afterwards.
  if (!compact) hidePanel();
}

// Only stores the state and redraws; onToggle is called by toggle(), not from here.
void PowerIndicatorView::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  setNeedsDisplay();
}

void PowerIndicatorView::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
}

std::optional<std::string> PowerIndicatorView::chargeText() const {
  if (mode_ != PowerMode::lowPower || compact_ || !batteryLevel_) return std::nullopt;
  return powerModeBatteryText(*batteryLevel_);
}

// The compact card fills the view. The wide one is centred on the header line and reaches down to
// the view's bottom, so it grows with the unfolded text: with a centre of 20 and a selection
// height of 32 it starts at 4, and a view 100 high gives it 96.
Rect PowerIndicatorView::cardFrame() const {
  if (compact_) return bounds();
  double y = metrics_.headerCenterY - metrics_.selectionHeight / 2;
  double width = std::max(0.0, bounds().size.width - 2 * metrics_.cardInset);
  return {{metrics_.cardInset, y}, {width, std::max(metrics_.selectionHeight, bounds().size.height - y)}};
}

std::string PowerIndicatorView::bodyText() const { return joinedParagraphs(mode_); }

// The first line is the heading and the rest the body. explanationRuns() splits at the first line
// break, so a title must not contain one.
std::string PowerIndicatorView::explanationText() const {
  auto title = powerModeTitle(mode_);
  if (!title || !powerModeExplanation(mode_)) return "";
  std::string heading(*title);
  if (mode_ == PowerMode::lowPower && batteryLevel_) heading += " \u00b7 Battery " + powerModeBatteryText(*batteryLevel_);
  return heading + "\n" + joinedParagraphs(mode_);
}

std::vector<SidebarTextRun> PowerIndicatorView::explanationRuns() const {
  const std::string text = explanationText();
  const size_t heading = text.find('\n');
  if (heading == std::string::npos) return {};
  // The line break stays with the heading, so the two runs together are exactly the text that
  // placePanel() measures.
  return {{text.substr(0, heading + 1), SidebarFont::system(13, SidebarFont::Weight::semibold)},
          {text.substr(heading + 1), SidebarFont::system(12)}};
}

double PowerIndicatorView::preferredHeight(double width) const {
  if (!expanded_ || compact_) return height;
  // The same width and font size as for the body in draw(); change them together.
  double textWidth = std::max(0.0, width - metrics_.titleInset - metrics_.contentInset);
  return height + std::ceil(measure_(bodyText(), 11, textWidth)) + metrics_.cardBottomPadding + 4;
}

// Empty when the mode has no symbol or title, and then draw() paints nothing.
std::optional<PowerIndicatorView::Drawing> PowerIndicatorView::drawing() const {
  auto symbol = symbolName();
  if (!symbol || !powerModeTitle(mode_)) return std::nullopt;
  bool hot = mode_ == PowerMode::hot;
  Drawing d;
  d.card = cardFrame();
  d.tint = hot ? Tint::red : Tint::yellow;
  d.symbol = *symbol;
  d.whiteSymbol = hot;
  if (compact_) {
    d.center = {d.card.minX() + d.card.size.width / 2, d.card.minY() + d.card.size.height / 2};
    // Hovering moves the two colours in opposite directions: the full red fades to 0.8, the faint
    // yellow strengthens from 0.2 to 0.32.
    d.cardAlpha = hot ? (hovered_ ? 0.8 : 1) : (hovered_ ? 0.32 : 0.2);
    return d;
  }
  d.center = {metrics_.actionColumnCenter, metrics_.headerCenterY};
  if (hot) {
    d.hotTile = Rect{{d.center.x - tileSize / 2, d.center.y - tileSize / 2}, {tileSize, tileSize}};
    d.symbolPointSize = 12;
  }
  d.charge = chargeText();
  d.titleX = metrics_.titleInset;
  // The body starts where the folded card's height ends, which is the height preferredHeight()
  // adds the text to.
  if (expanded_) d.bodyY = height;
  return d;
}

void PowerIndicatorView::draw(const Rect&) {
  // Stored before the context is checked, so the description is up to date even when nothing can
  // be painted.
  lastDrawn_ = drawing();
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || !lastDrawn_) return;
  const Drawing& d = *lastDrawn_;
  const bool dark = sidebarDrawsDark(*this);
  // The system's yellow, which the named colours lack.
  const SidebarColor tint = d.tint == Tint::red ? SidebarColor::systemRed() : SidebarColor::rgba(1, 0.8, 0);
  if (compact_) {
    sidebarFillRoundedRect(cr, d.card, 7, tint.withAlphaComponent(d.cardAlpha), dark);
  } else {
    sidebarFillRoundedRect(cr, d.card, 8, SidebarColor::labelColor().withAlphaComponent(hovered_ ? 0.08 : 0.05), dark);
    if (d.hotTile) sidebarFillRoundedRect(cr, *d.hotTile, 6, tint, dark);
  }
  if (const auto icon = platform::symbolIconName(d.symbol)) {
    const double side = d.symbolPointSize + 2;
    // Rounded to whole units to keep the icon sharp: a side of 14 around 50.3 starts at 43.
    const Rect box{{std::round(d.center.x - side / 2), std::round(d.center.y - side / 2)}, {side, side}};
    const SidebarColor::RGBA colour = d.whiteSymbol ? SidebarColor::RGBA{1, 1, 1, 1} : tint.resolved(dark);
    platform::DesktopIcon::draw(cr, *icon, box, 1, colour);
  }
  if (compact_ || !d.titleX) return;
  // The label draws in its own bounds, so the context is moved to its frame and restored
  // afterwards for the next text.
  const auto text = [&](const std::string& value, SidebarFont font, SidebarColor colour, Rect frame) {
    SidebarLabel label(value);
    label.font = font;
    label.textColor = colour;
    label.setFrame(frame);
    cairo_save(cr);
    cairo_translate(cr, frame.minX(), frame.minY());
    label.draw(label.bounds());
    cairo_restore(cr);
  };
  double right = d.card.maxX() - 8;
  if (d.charge) {
    SidebarLabel probe(*d.charge);
    probe.font = SidebarFont::monospacedDigit(11);
    const double w = std::ceil(probe.attributedWidth());
    const double h = std::ceil(probe.lineHeight());
    const double x = bounds().size.width - metrics_.contentInset - w;
    text(*d.charge, probe.font, SidebarColor::secondaryLabelColor(), {{x, std::round(d.center.y - h / 2)}, {w, h}});
    // The title ends 6 before the charge. With a width of 240, an inset of 12 and a charge 28
    // wide, the charge starts at 200 and the title must end at 194.
    right = x - 6;
  }
  const SidebarFont title = SidebarFont::system(13, SidebarFont::Weight::semibold);
  SidebarLabel probe("");
  probe.font = title;
  const double h = std::ceil(probe.lineHeight());
  text(std::string(powerModeTitle(mode_).value_or("")), title, SidebarColor::labelColor(),
       {{*d.titleX, std::round(d.center.y - h / 2)}, {std::max(0.0, right - *d.titleX), h}});
  if (d.bodyY) {
    const double width = std::max(0.0, bounds().size.width - *d.titleX - metrics_.contentInset);
    SidebarLabel body(bodyText());
    body.font = SidebarFont::system(11);
    body.lineBreak = SidebarLabel::LineBreak::wordWrap;
    body.maximumLines = 24;
    body.textColor = SidebarColor::secondaryLabelColor();
    const double bodyHeight = std::ceil(measure_(bodyText(), 11, width));
    body.setFrame({{*d.titleX, *d.bodyY}, {width, bodyHeight}});
    cairo_save(cr);
    cairo_translate(cr, *d.titleX, *d.bodyY);
    body.draw(body.bounds());
    cairo_restore(cr);
  }
}

bool PowerIndicatorView::inCard(const platform::MouseEvent& event) const {
  // The event is in window coordinates, and a null view stands for the window in the conversion.
  return cardFrame().contains(convertPointFrom(event.locationInWindow, nullptr));
}

// A press on the card never reaches the window, so it cannot drag it.
void PowerIndicatorView::mouseDown(const platform::MouseEvent& event) {
  if (!inCard(event)) View::mouseDown(event);
}

void PowerIndicatorView::mouseUp(const platform::MouseEvent& event) {
  // A release outside the card does nothing, so a press can be abandoned by dragging off it.
  if (inCard(event)) toggle();
}

void PowerIndicatorView::toggle() {
  // Checked before the mode and the form, so an open panel can be closed whatever they are.
  if (explanationVisible()) {
    hidePanel();
    return;
  }
  if (mode_ == PowerMode::normal) return;
  if (!compact_) {
    expanded_ = !expanded_;
    setNeedsDisplay();
    accessibilityExpanded_ = expanded_;
    // Called after expanded_ has changed, so preferredHeight() already answers for the new state.
    if (onToggle) onToggle();
    return;
  }
  if (!window() || isHiddenOrHasHiddenAncestor()) return;
  // Made at the first use and then kept, since hidePanel() only hides it.
  if (!panel_) panel_ = std::make_unique<RailSidePanel>(explanationLabel_, false);
  placePanel(true);
}

void PowerIndicatorView::placePanel(bool showing) {
  if (!panel_ || !window() || (!showing && !panel_->isVisible())) return;
  explanationLabel_->setRuns(explanationRuns());
  // The heading's bolder line is a little taller than the body's.
  double h = std::ceil(measure_(explanationText(), 12, labelWidth) + 2);
  // The label sits 10 below the panel's top, and the 20 added to the panel's height leave the same
  // space beneath it.
  explanationLabel_->setFrame({{12, 10}, {labelWidth, h}});
  // The panel is placed in screen coordinates, so the bounds go through the window's coordinates
  // first.
  const Rect screen = window()->convertRectToScreen(convertRectTo(bounds(), nullptr));
  panel_->show(*window(), {{screen.maxX() + RailSidePanel::gap, screen.minY()}, {panelWidth, h + 20}},
               sidebarDrawsDark(*this));
}

void PowerIndicatorView::viewDidHide() {
  hidePanel();
  // Cleared so that the card does not come back drawn as hovered.
  hovered_ = false;
}

void PowerIndicatorView::viewDidMoveToWindow() {
  // The panel is separate from this view's window and would otherwise stay on screen without it.
  if (!window()) hidePanel();
}

void PowerIndicatorView::hidePanel() {
  // There is no panel until the compact card has first been opened.
  if (panel_) panel_->hide();
}

}  // namespace orvane
