/*
 * Draws and operates two small controls for the terminal table, a pop-up that holds one selected
 * item and a button that is either a push button or a checkbox. Input changes the state first,
 * then asks for a redraw, then calls the action, so the action sees the new state. Both controls
 * draw with the same bezel and ink helpers, which fade when the control is disabled. Drawing needs
 * a current cairo context and does nothing without one.
 */
#include "OrvaneApp/TerminalTablePopUp.h"

#include <cairo.h>

#include "OrvaneApp/TerminalTableCell.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

void drawBezel(cairo_t* cr, const platform::Rect& rect, bool dark, bool enabled) {
  const TerminalTableColors colors = TerminalTableColors::forAppearance(dark);
  cairo_save(cr);
  // The half-unit inset centres the one-unit outline between whole coordinates, so it stays inside
  // the rectangle and is not blurred over two rows at scale 1.
  platform::GraphicsContext::addRoundedRect(cr, rect.insetBy(0.5, 0.5), 5);
  cairo_set_source_rgba(cr, colors.bezel[0], colors.bezel[1], colors.bezel[2], enabled ? 1 : 0.5);
  // The path is preserved because the outline below strokes the same shape.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, colors.separator[0], colors.separator[1], colors.separator[2], 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

TerminalTableColors::RGBA ink(bool dark, bool enabled) {
  TerminalTableColors::RGBA label = TerminalTableColors::forAppearance(dark).label;
  // Multiplies the label's own alpha, so a colour that is already translucent becomes fainter
  // still.
  if (!enabled) label[3] *= 0.4;
  return label;
}

}  // namespace

// An index outside the items, such as -1 or one left over from a longer list, gives an empty
// title.
std::string TerminalTablePopUp::selectedTitle() const {
  return selectedIndex >= 0 && selectedIndex < static_cast<int64_t>(items.size())
             ? items[size_t(selectedIndex)]
             : std::string();
}

// Mouse steps and arrow keys both end here. An index out of range is ignored, but choosing the
// item already selected still calls the action.
void TerminalTablePopUp::selectItem(int64_t index) {
  if (!enabled || index < 0 || index >= static_cast<int64_t>(items.size())) return;
  selectedIndex = index;
  setNeedsDisplay();
  if (action) action(*this);
}

void TerminalTablePopUp::mouseDown(const platform::MouseEvent& /*event*/) {
  if (!enabled || items.empty()) return;
  // With a host the click only asks for the list and leaves the selection as it is.
  if (menuRequested) {
    menuRequested(*this);
  } else {
    // Without a host for the list a click steps to the next item.
    selectItem((selectedIndex + 1) % static_cast<int64_t>(items.size()));
  }
}

void TerminalTablePopUp::keyDown(const platform::KeyEvent& event) {
  // XKB key codes of the up and down arrows.
  const int64_t step = event.keyCode == 111 ? -1 : event.keyCode == 116 ? 1 : 0;
  if (step == 0 || !enabled) {
    View::keyDown(event);
    return;
  }
  // The arrows stop at the ends, unlike a click, which wraps around. The key counts as handled
  // there and is not passed on.
  const int64_t next = selectedIndex + step;
  if (next >= 0 && next < static_cast<int64_t>(items.size())) selectItem(next);
}

void TerminalTablePopUp::draw(const platform::Rect& /*dirtyRect*/) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  drawBezel(cr, bounds(), dark, enabled);
  // The 26 is 8 on the left plus 18 kept for the chevrons. At a width of 100 the text ends at 82,
  // and the chevrons reach from 85 to 91.
  const platform::Rect text{{bounds().minX() + 8, bounds().minY()},
                            {std::max(0.0, bounds().size.width - 26), bounds().size.height}};
  TerminalTableCell::drawText(cr, selectedTitle(), text, {fontSize, false, false}, ink(dark, enabled));
  // The up-and-down chevrons of a pop-up.
  const auto color = ink(dark, enabled);
  const double x = bounds().maxX() - 12, y = bounds().midY();
  cairo_save(cr);
  cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, x - 3, y - 1.5);
  cairo_line_to(cr, x, y - 4.5);
  cairo_line_to(cr, x + 3, y - 1.5);
  cairo_move_to(cr, x - 3, y + 1.5);
  cairo_line_to(cr, x, y + 4.5);
  cairo_line_to(cr, x + 3, y + 1.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void TerminalTableButton::performClick() {
  if (!enabled) return;
  // Toggled before the action runs, so the action reads the new value. A push button leaves the
  // flag alone.
  if (kind == Kind::checkbox) on = !on;
  setNeedsDisplay();
  if (action) action(*this);
}

void TerminalTableButton::mouseDown(const platform::MouseEvent& /*event*/) { performClick(); }

void TerminalTableButton::draw(const platform::Rect& /*dirtyRect*/) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  if (kind == Kind::push) {
    drawBezel(cr, bounds(), dark, enabled);
    const double width = TerminalTableCell::textWidth(title, {13, false, false});
    // Centres the measured title: 40 wide in a button of 100, it starts at 30. No lower limit
    // applies, so a longer title starts left of the button's edge.
    const platform::Rect text{{bounds().midX() - width / 2, bounds().minY()},
                              {width + 1, bounds().size.height}};
    TerminalTableCell::drawText(cr, title, text, {13, false, false}, ink(dark, enabled));
    return;
  }
  // The box is 14 square and centred on the height, so in a row of 24 it runs from 5 to 19.
  const platform::Rect box{{bounds().minX(), bounds().midY() - 7}, {14, 14}};
  drawBezel(cr, box, dark, enabled);
  if (on) {
    const auto color = ink(dark, enabled);
    cairo_save(cr);
    cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, box.minX() + 3, box.midY());
    cairo_line_to(cr, box.minX() + 6, box.maxY() - 3.5);
    cairo_line_to(cr, box.maxX() - 3, box.minY() + 3);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // The title starts 6 after the box, and the 20 taken from the width is the box plus that gap.
  const platform::Rect text{{box.maxX() + 6, bounds().minY()},
                            {std::max(0.0, bounds().size.width - 20), bounds().size.height}};
  TerminalTableCell::drawText(cr, title, text, {13, false, false}, ink(dark, enabled));
}

}  // namespace orvane
