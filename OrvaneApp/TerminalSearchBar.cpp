/*
 * Runs the find bar: a text field, a match count and three buttons for previous, next and close.
 * The bar does no searching itself; it reports a new needle, a direction or a close request
 * through callbacks, and the owner sends the counts back through update(). Typing and setting the
 * needle from code share one path, and so do the Escape command and the close button. Callbacks
 * that are not set are skipped.
 */
#include "OrvaneApp/TerminalSearchBar.h"

#include "OrvaneApp/ShortcutAction.h"
#include "OrvaneApp/ShortcutSettings.h"

#include <algorithm>

namespace orvane {

namespace {

// Adds the shortcut in brackets, as in "Next match (F3)" for a label of F3. Without a lookup
// function or a shortcut the label stays bare.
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
    : View(platform::Rect{{0, 0}, kSize}), label_(std::move(label)), field_(std::make_shared<TerminalSearchField>()) {
  // Reads the member because the label parameter has already been moved from.
  field_->accessibilityLabel = label_;
  // The shortcut texts are worked out once here, so a later change of shortcuts does not reach an
  // existing bar.
  buttons_ = {
      {"chevron.up", "Previous match", titled(shortcutLabel, "Previous match", "findPrevious")},
      {"chevron.down", "Next match", titled(shortcutLabel, "Next match", "findNext")},
      {"xmark", "Close find bar", "Close find bar (Escape)"},
  };
}

std::shared_ptr<TerminalSearchBar> TerminalSearchBar::make(
    std::function<std::optional<std::string>(std::string_view)> shortcutLabel, std::string label) {
  // The constructor is called through new and the field is added afterwards, once a shared pointer
  // owns the bar.
  auto bar = std::shared_ptr<TerminalSearchBar>(new TerminalSearchBar(std::move(shortcutLabel), std::move(label)));
  bar->addSubview(bar->field_);
  bar->layout();
  return bar;
}

std::shared_ptr<TerminalSearchBar> TerminalSearchBar::make(const ShortcutSettings& shortcuts, std::string label) {
  return make(
      [shortcuts](std::string_view raw) -> std::optional<std::string> {
        const auto found = shortcutActionFromRaw(raw);
        return found ? shortcuts.label(*found) : std::nullopt;
      },
      std::move(label));
}

// The field takes what the count and the three buttons leave.
void TerminalSearchBar::layout() {
  constexpr double kInsetLeft = 6, kInsetRight = 4, kInsetY = 4, kSpacing = 4, kButton = 22, kCount = 56;
  // A bar 320 wide leaves 320 - 6 - 4 - 3 * 26 - 56 - 4 = 172 for the field. A bar too narrow for
  // the rest gives a width of 0, never a negative one.
  const double width = std::max(0.0, bounds().size.width - kInsetLeft - kInsetRight - 3 * (kButton + kSpacing) -
                                         kCount - kSpacing);
  field_->setFrame(platform::makeRect(kInsetLeft, kInsetY, width, std::max(0.0, bounds().size.height - 2 * kInsetY)));
}

void TerminalSearchBar::setNeedle(std::string needle) {
  field_->text = std::move(needle);
  // The listener is called even if the needle is the same as before.
  if (onNeedleChange) onNeedleChange(field_->text);
}

void TerminalSearchBar::fieldChanged(std::string text) { setNeedle(std::move(text)); }

void TerminalSearchBar::update(std::optional<int> total, std::optional<int> selected) {
  if (!total) {
    countText_.clear();
  } else if (!selected) {
    countText_ = *total == 1 ? "1 match" : std::to_string(*total) + " matches";
  } else {
    // The selected index counts from 0 and is shown from 1: index 0 with a total of 5 reads "1 of
    // 5".
    countText_ = std::to_string(*selected + 1) + " of " + std::to_string(*total);
  }
}

// Returns whether the command was used up. The three known commands return true even when no
// callback is set; the caller keeps the others.
bool TerminalSearchBar::doCommand(std::string_view selector, bool shiftHeld) {
  if (selector == "insertNewline:") {
    // True means forward, so Return goes to the next match and Shift with Return to the previous
    // one.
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

platform::Rect TerminalSearchBar::frameIn(double width) {
  // The 52 is the 44 kept free on the right plus a left margin of 8. A bar narrowed to fit
  // therefore starts at exactly 8: in a width of 200 it is at most 148 wide, and 200 - 44 - 148 =
  // 8.
  const double barWidth = std::min(kSize.width, std::max(width - 52, 0.0));
  return platform::makeRect(std::max(width - 44 - barWidth, 8.0), 6, barWidth, kSize.height);
}

}  // namespace orvane
