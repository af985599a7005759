/*
 * Draws a small tinted badge with a padlock and label, and pops up a menu that explains it. The
 * constructor measures the label once; the intrinsic size and the layout pass both build on that
 * measure, and drawing uses the frames the layout pass left behind. The tint is worked out from
 * the terminal's background whenever that changes. Entrance animations live on the layer, and
 * drawing reads their current scale and opacity. Mouse and accessibility presses share one path to
 * the menu.
 */
#include "OrvaneApp/ui/SecureInputBadge.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"

namespace orvane {

namespace {

// The caller frees the result. Pango takes sizes in its own fine units, hence the factor
// PANGO_SCALE.
PangoFontDescription* labelFont() {
  PangoFontDescription* font = pango_font_description_from_string("Sans Medium");
  pango_font_description_set_absolute_size(font, SecureInputBadge::kFontSize * PANGO_SCALE);
  return font;
}

// The label's text in its font, laid out in a layout of the caller's.
PangoLayout* labelLayout(PangoLayout* layout) {
  PangoFontDescription* font = labelFont();
  // The layout keeps its own copy of the description, so the font can be freed right away.
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, SecureInputBadge::kTitle, -1);
  return layout;
}

// A padlock in the icon's box: the shackle's arch over a rounded body.
void drawLock(cairo_t* cr, platform::Rect box) {
  // In the default 10 by 12 box the body is 6.6 high and starts 5.4 below the top, and the arch
  // has a radius of 3.
  const double body = box.size.height * 0.55;
  const platform::Rect b = platform::makeRect(box.minX(), box.maxY() - body, box.size.width, body);
  platform::GraphicsContext::addRoundedRect(cr, b, 1.5);
  cairo_fill(cr);
  const double radius = box.size.width * 0.3;
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, b.midX() - radius, b.minY());
  // The extra 0.8 is half the line width and keeps the top of the arch's stroke inside the box.
  cairo_line_to(cr, b.midX() - radius, box.minY() + radius + 0.8);
  // With y pointing down, going from pi to 2 pi passes over the top, from the left leg to the
  // right one.
  cairo_arc(cr, b.midX(), box.minY() + radius + 0.8, radius, std::numbers::pi, 2 * std::numbers::pi);
  cairo_line_to(cr, b.midX() + radius, b.minY());
  cairo_stroke(cr);
}

}  // namespace

SecureInputBadge::SecureInputBadge(platform::Rect frame) : View(frame) {
  layer_->cornerRadius = 7;
  layer_->continuousCorners = true;
  toolTip_ = std::string(kExplanation) + " It ends when the password prompt does.";
  // The label as the desktop's fonts set it.
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = labelLayout(pango_layout_new(context));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  // A measurement that comes out empty leaves the default label size in place, so the badge never
  // collapses.
  if (width > 0 && height > 0) labelSize = {double(width), double(height)};
  g_object_unref(layout);
  g_object_unref(context);
  repaint();
}

SecureInputBadge::~SecureInputBadge() = default;

// Changes the flag and the tooltip only. The look is the same in both cases, and explanationMenu
// reads the flag each time it is called.
void SecureInputBadge::setManual(bool manual) {
  manual_ = manual;
  toolTip_ = std::string(kExplanation) +
             (manual ? " You turned it on; click to turn it off." : " It ends when the password prompt does.");
}

void SecureInputBadge::setTerminalBackground(const CanvasColor& color) {
  // An unchanged colour stops here, so callers may report the background as often as they like
  // without causing repaints.
  if (color == background_) return;
  background_ = color;
  repaint();
}

void SecureInputBadge::repaint() {
  layer_->backgroundColor = fill(background_);
  ++repaints_;
  setNeedsDisplay();
}

platform::Size SecureInputBadge::intrinsicContentSize() const {
  // With the default sizes this is 6 + 10 + 4 + 64 + 8 = 92 wide and 13 + 6 = 19 high. The gaps of
  // 6 and 4 must match those in layout().
  return {std::ceil(6 + iconSize.width + 4 + labelSize.width + 8),
          std::ceil(std::max(labelSize.height, iconSize.height) + 3 + 3)};
}

void SecureInputBadge::layout() {
  const double h = bounds().size.height;
  iconFrame_ = platform::makeRect(6, (h - iconSize.height) / 2, iconSize.width, iconSize.height);
  // Both parts are centred by height on their own: at a height of 19 the icon sits at y 3.5 and
  // the label at y 3, starting at x 20.
  labelFrame_ = platform::makeRect(iconFrame_.maxX() + 4, (h - labelSize.height) / 2, labelSize.width, labelSize.height);
}

void SecureInputBadge::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const double opacity = std::clamp(layer_->presentationOpacity(), 0.0, 1.0);
  const double scale = layer_->presentationValue("transform.scale", 1);
  const platform::Rect b = bounds();
  cairo_save(cr);
  // The badge grows from its middle.
  cairo_translate(cr, b.midX(), b.midY());
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -b.midX(), -b.midY());
  // The badge is drawn into a group and painted once with the opacity, so it fades as one picture;
  // fading each part alone would let the fill show through the lock and text.
  cairo_push_group(cr);
  if (const auto& fillColor = layer_->backgroundColor) {
    platform::GraphicsContext::addRoundedRect(cr, b, layer_->cornerRadius);
    cairo_set_source_rgba(cr, (*fillColor)[0], (*fillColor)[1], (*fillColor)[2], (*fillColor)[3]);
    cairo_fill(cr);
  }
  cairo_set_source_rgba(cr, kAccent[0], kAccent[1], kAccent[2], kAccent[3]);
  drawLock(cr, iconFrame_);
  PangoLayout* layout = labelLayout(pango_cairo_create_layout(cr));
  cairo_move_to(cr, labelFrame_.minX(), labelFrame_.minY());
  platform::GraphicsContext::showLayout(cr, layout);
  g_object_unref(layout);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, opacity);
  cairo_restore(cr);
  frames_.wake();
}

void SecureInputBadge::show() {
  // A badge already on view is left alone, so repeated calls do not restart the entrance.
  if (!isHidden()) return;
  setHidden(false);
  // Without entrances the badge simply appears at full size, as it is already unhidden.
  if (!AmbientMotion::allowsEntrances()) return;
  // The badge grows from its middle while it fades in.
  layer_->add({"transform.scale", {0.6, 1}, {}, 0.35}, "entrance");
  layer_->add({"opacity", {0, 1}, {}, 0.15}, "entranceFade");
  setNeedsDisplay();
  frames_.wake();
}

void SecureInputBadge::hide() {
  // Ends an entrance still under way, so that it does not carry over into the next show.
  layer_->removeAllAnimations();
  setHidden(true);
  // Its explanation is of a state that has ended.
  if (const std::shared_ptr<platform::Menu> menu = std::exchange(shownMenu_, nullptr)) menu->close();
}

// A stronger tint on dark terminals.
CanvasColor SecureInputBadge::fill(const CanvasColor& over) {
  // The weights favour green, as the eye does, and are applied to the stored components directly.
  const double luminance = 0.2126 * over[0] + 0.7152 * over[1] + 0.0722 * over[2];
  const double t = luminance < 0.5 ? 0.24 : 0.16;
  CanvasColor out{};
  // Moves each component part of the way to the accent. White has luminance 1 and gives about
  // (0.84, 0.92, 1); black takes the stronger 0.24 and gives about (0, 0.11, 0.24).
  for (int i = 0; i < 3; ++i) out[size_t(i)] = over[size_t(i)] + (kAccent[size_t(i)] - over[size_t(i)]) * t;
  // The result is opaque whatever alpha the terminal's background has.
  out[3] = 1;
  return out;
}

std::vector<SecureInputBadge::MenuItem> SecureInputBadge::explanationMenu() const {
  std::vector<MenuItem> items{{kExplanation, nullptr, false}, {"", nullptr, true}};
  if (manual_) {
    // The action captures the bare object, so it may run only while the badge lives;
    // popUpExplanation wraps it in a check for that. The callback is looked up at the click, so
    // one set later still counts.
    items.push_back({"Turn Off Secure Input", [this] {
                       if (onTurnOff) onTurnOff();
                     }});
  } else {
    items.push_back({"On while the program asks for a password", nullptr});
  }
  return items;
}

bool SecureInputBadge::popUpExplanation() {
  ContextMenu::Items items;
  // The badge must be owned by a shared pointer: otherwise this is empty from the start and the
  // menu's actions do nothing.
  const std::weak_ptr<View> weak = weak_from_this();
  for (const MenuItem& item : explanationMenu()) {
    if (item.separator) {
      items.push_back({});
      continue;
    }
    // An item without an action, such as the explanation itself, is shown disabled.
    ContextMenu::Item entry{.title = item.title, .enabled = item.action != nullptr};
    // The menu may outlive the badge.
    if (item.action) {
      entry.action = [weak, action = item.action] {
        if (!weak.expired()) action();
      };
    }
    items.push_back(std::move(entry));
  }
  // The view is flipped, so height plus 4 lies just below the badge's lower edge.
  shownMenu_ = ContextMenu::popUp(std::move(items), *this, {0, bounds().size.height + 4});
  return shownMenu_ != nullptr;
}

void SecureInputBadge::mouseDown(const platform::MouseEvent& /*event*/) { popUpExplanation(); }

platform::AccessibilityProperties SecureInputBadge::accessibilityProperties() const {
  return {.role = platform::AccessibilityRole::button, .label = kTitle, .help = kExplanation, .pressable = true};
}

bool SecureInputBadge::performAccessibilityPress() {
  popUpExplanation();
  // The press counts as handled whether or not a menu came up.
  return true;
}

}  // namespace orvane
