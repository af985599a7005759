/*
 * Builds the find bar from a field, a count label and three buttons, and turns their events into
 * the bar's callbacks. make() wires the children after construction, because their closures need a
 * weak pointer to the finished object. An edit goes through fieldChanged() and setNeedle() to
 * onNeedleChange, while Return, Escape and the buttons end in onNavigate or onClose. Results come
 * back through update(), which rewrites the count and asks for a new layout.
 */
#include "OrvaneApp/terminal/TerminalSearchBar.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <limits>

#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

// With no lookup function, or no chord for the action, the bare label is the tooltip. A chord
// "Super+G" turns "Next match" into "Next match (Super+G)".
std::string titled(const std::function<std::optional<std::string>(std::string_view)>& shortcutLabel,
                   std::string label, std::string_view action) {
  if (!shortcutLabel) return label;
  const std::optional<std::string> chord = shortcutLabel(action);
  if (!chord) return label;
  return label + " (" + *chord + ")";
}

}  // namespace

TerminalSearchBar::TerminalSearchBar(std::function<std::optional<std::string>(std::string_view)> shortcutLabel,
                                     std::string label)
    : View(platform::Rect{{0, 0}, kSize}),
      label_(std::move(label)),
      field_(std::make_shared<TerminalSearchField>()),
      count_(std::make_shared<platform::Label>()) {
  setControlGroupLabel(label_);
  field_->setAccessibilityLabel(label_);
  count_->setFont(platform::Font::caption());
  count_->setColor(platform::Label::Color::secondary);
  count_->setAlignment(platform::Label::Alignment::trailing);
  // The order previous, next, close must match the handlers in make(), which are paired with these
  // entries by index. Escape is written out because doCommand() handles it directly, not through
  // the shortcut lookup.
  buttons_ = {
      {"chevron.up", "Previous match", titled(shortcutLabel, "Previous match", "findPrevious")},
      {"chevron.down", "Next match", titled(shortcutLabel, "Next match", "findNext")},
      {"xmark", "Close find bar", "Close find bar (Escape)"},
  };
}

std::shared_ptr<TerminalSearchBar> TerminalSearchBar::make(
    std::function<std::optional<std::string>(std::string_view)> shortcutLabel, std::string label) {
  auto bar = std::shared_ptr<TerminalSearchBar>(new TerminalSearchBar(std::move(shortcutLabel), std::move(label)));
  // The bar owns the field and buttons that store these closures, so a strong pointer in them
  // would form a cycle and keep the bar alive for good.
  std::weak_ptr<TerminalSearchBar> weak = bar;
  bar->field_->onChange = [weak](const std::string& text) {
    if (auto self = weak.lock()) self->fieldChanged(text);
  };
  bar->field_->onCommand = [weak](std::string_view selector) {
    auto self = weak.lock();
    if (!self) return false;
    // Shift is read from the field as the command arrives, since the selector alone does not tell
    // Return from Shift-Return.
    return self->doCommand(selector, (self->field_->commandModifierFlags() & platform::kModifierShift) != 0);
  };
  bar->addSubview(bar->field_);
  bar->addSubview(bar->count_);
  const std::array<void (TerminalSearchBar::*)(), 3> presses{&TerminalSearchBar::previousPressed,
                                                             &TerminalSearchBar::nextPressed,
                                                             &TerminalSearchBar::closePressed};
  for (size_t i = 0; i < bar->buttons_.size(); ++i) {
    const Button& described = bar->buttons_[i];
    auto button = std::make_shared<platform::Button>();
    button->setSymbol(described.symbol);
    button->setStyle(platform::Button::Style::borderless);
    button->setAccessibilityLabel(described.accessibilityLabel);
    button->setToolTip(described.tooltip);
    button->onAction = [weak, press = presses[i]] {
      if (auto self = weak.lock()) ((*self).*press)();
    };
    bar->addSubview(button);
    bar->buttonViews_.push_back(std::move(button));
  }
  bar->layout();
  return bar;
}

std::shared_ptr<TerminalSearchBar> TerminalSearchBar::make(const ShortcutSettings& shortcuts, std::string label) {
  // The table is captured by value, so the lookup does not lean on the caller's reference. A name
  // that matches no action gives no chord, and so a plain tooltip.
  return make(
      [shortcuts](std::string_view action) -> std::optional<std::string> {
        const auto found = shortcutActionNamed(action);
        return found ? shortcuts.label(*found) : std::nullopt;
      },
      std::move(label));
}

// The count is never squeezed: it takes its text's width, and the field
// takes what the count and the three buttons leave.
void TerminalSearchBar::layout() {
  constexpr double kInsetLeft = 6, kInsetRight = 4, kInsetY = 4, kSpacing = 4, kButton = 22;
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  const double height = std::max(0.0, bounds().size.height - 2 * kInsetY);
  const platform::Size countSize = count_->sizeThatFits({kUnbounded, height});
  // An empty count takes no width whatever the label measures; otherwise the width is rounded up
  // so that a fraction does not clip the text.
  const double countWidth = countText_.empty() ? 0 : std::ceil(countSize.width);
  // At 340 wide with no count the field gets 340 - 6 - 4 - 78 - 0 - 4 = 248, and the buttons start
  // at 262, 288 and 314. A wider count shrinks the field by the same amount, so the buttons stay
  // put until the field reaches zero.
  const double width = std::max(0.0, bounds().size.width - kInsetLeft - kInsetRight - 3 * (kButton + kSpacing) -
                                         countWidth - kSpacing);
  field_->setFrame(platform::makeRect(kInsetLeft, kInsetY, width, height));
  double x = kInsetLeft + width + kSpacing;
  count_->setFrame(platform::makeRect(x, kInsetY + (height - countSize.height) / 2, countWidth, countSize.height));
  x += countWidth + kSpacing;
  for (const auto& button : buttonViews_) {
    button->setFrame(platform::makeRect(x, kInsetY + (height - kButton) / 2, kButton, kButton));
    x += kButton + kSpacing;
  }
}

void TerminalSearchBar::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  // The desktop's appearance, not the window's: the field, the count and
  // the buttons on the sheet are the desktop's widgets, drawn in its
  // theme's colours whatever the window's own appearance.
  const bool dark = platform::DesktopAppearance::isDark();
  // The half-unit inset centres the one-unit border inside the bounds, so its outer half is not
  // cut off.
  platform::GraphicsContext::addRoundedRect(cr, bounds().insetBy(0.5, 0.5), 8);
  if (dark) {
    cairo_set_source_rgba(cr, 0.16, 0.16, 0.17, 0.96);
  } else {
    cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.96);
  }
  // Filling with preserve keeps the path, which the stroke below still needs.
  cairo_fill_preserve(cr);
  const double edge = dark ? 1 : 0;
  cairo_set_source_rgba(cr, edge, edge, edge, 0.15);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A needle set by code is reported just like a typed one, and the callback receives the text as
// the field now holds it.
void TerminalSearchBar::setNeedle(std::string needle) {
  field_->setStringValue(std::move(needle));
  if (onNeedleChange) onNeedleChange(field_->stringValue());
}

void TerminalSearchBar::fieldChanged(std::string text) { setNeedle(std::move(text)); }

// Without a total the count is blank, even if a selection is given. The selection counts from
// zero: total 12 and selected 2 read "3 of 12".
void TerminalSearchBar::update(std::optional<int> total, std::optional<int> selected) {
  if (!total) {
    countText_.clear();
  } else if (!selected) {
    countText_ = *total == 1 ? "1 match" : std::to_string(*total) + " matches";
  } else {
    countText_ = std::to_string(*selected + 1) + " of " + std::to_string(*total);
  }
  count_->setText(countText_);
  // The field's width depends on the count's, so new text needs a new layout.
  setNeedsLayout();
}

// Return goes forward and Shift-Return back, while a line break goes back whatever Shift says. The
// handled commands return true even when no callback is set.
bool TerminalSearchBar::doCommand(std::string_view selector, bool shiftHeld) {
  if (selector == "insertNewline:") {
    if (onNavigate) onNavigate(!shiftHeld);
    return true;
  }
  if (selector == "insertLineBreak:") {
    if (onNavigate) onNavigate(false);
    return true;
  }
  if (selector == "cancelOperation:") {
    closePressed();
    return true;
  }
  return false;
}

void TerminalSearchBar::previousPressed() {
  if (onNavigate) onNavigate(false);
}

void TerminalSearchBar::nextPressed() {
  if (onNavigate) onNavigate(true);
}

// Closing usually removes the bar, and with it the callback: it runs from
// a copy, and nothing of the bar is touched after.
void TerminalSearchBar::closePressed() {
  if (!onClose) return;
  const std::function<void()> close = onClose;
  close();
}

// The bar keeps 44 free on its right and at least 8 on its left, hence the 52. A width of 800
// gives x = 800 - 44 - 340 = 416; a width of 300 shrinks the bar to 248 at x = 8.
platform::Rect TerminalSearchBar::frameIn(double width) {
  const double barWidth = std::min(kSize.width, std::max(width - 52, 0.0));
  return platform::makeRect(std::max(width - 44 - barWidth, 8.0), 6, barWidth, kSize.height);
}

}  // namespace orvane
