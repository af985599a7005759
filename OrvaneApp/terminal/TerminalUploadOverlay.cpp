// The overlay's parts are the desktop's widgets (the title and detail
// labels and the button), so that screen readers read them, and the
// sidebar's progress bar; the overlay draws the dimming and the card.
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/SidebarProgressBar.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Label.h"

namespace orvane {

namespace {

constexpr uint16_t kKeyKeypadEnter = 104;
// The card's insets, the space between its rows, and the bar's height.
constexpr double kInsetTop = 14, kInsetSide = 16, kInsetBottom = 12, kSpacing = 8, kBarHeight = 6;
constexpr uint32_t kFourModifiers =
    platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;

std::string fixed(double value, int precision) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  return std::string(buffer, written.ptr);
}

}  // namespace

TerminalUploadOverlay::TerminalUploadOverlay()
    : titleLabel_(std::make_shared<platform::Label>()),
      detailLabel_(std::make_shared<platform::Label>()),
      bar_(std::make_shared<SidebarProgressBar>()),
      actionButton_(std::make_shared<platform::Button>()) {
  titleLabel_->setFont(platform::Font::headline());
  detailLabel_->setWraps(true);
  actionButton_->onAction = [this] { choose(); };
  addSubview(titleLabel_);
  addSubview(bar_);
  addSubview(detailLabel_);
  addSubview(actionButton_);
  show();
}

// The button's action runs on the overlay, which outlives its parts.
TerminalUploadOverlay::~TerminalUploadOverlay() { actionButton_->onAction = nullptr; }

// A dropped file may be named with newlines and escapes; the card shows
// its name, and a failure that quotes its path, without them.
void TerminalUploadOverlay::setTitle(std::string title) {
  title_ = DisplayText::sanitized(title);
  show();
}

void TerminalUploadOverlay::show() {
  titleLabel_->setText(titleText());
  detailLabel_->setText(detail_);
  if (failed_) {
    detailLabel_->setFont(platform::Font::body());
    detailLabel_->setColor(platform::Label::Color::primary);
  } else {
    detailLabel_->setFont({11, platform::Font::Weight::regular, false, true});
    detailLabel_->setColor(platform::Label::Color::secondary);
  }
  using Progress = SidebarProgressBar::Progress;
  bar_->setHidden(failed_);
  bar_->setProgress(progress_ ? Progress{Progress::State::normal, static_cast<int>(*progress_ * 100)}
                              : Progress{Progress::State::indeterminate, std::nullopt});
  actionButton_->setTitle(button_);
  actionButton_->setToolTip(tooltip_);
  setNeedsLayout();
  setNeedsDisplay();
}

std::string TerminalUploadOverlay::byteCount(int64_t bytes) {
  if (bytes == 0) return "Zero KB";
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  const double value = static_cast<double>(bytes);
  if (bytes < 1000 * 1000) return fixed(value / 1e3, 0) + " KB";
  if (bytes < 1000LL * 1000 * 1000) return fixed(value / 1e6, 1) + " MB";
  return fixed(value / 1e9, 2) + " GB";
}

void TerminalUploadOverlay::update(int64_t sent, int64_t total) {
  // A late update must not overwrite the failure.
  if (failed_) return;
  total_ = total;
  if (total < 1) {
    detail_ = "Preparing\xe2\x80\xa6";
  } else {
    progress_ = static_cast<double>(sent) / static_cast<double>(total);
    const auto percent = static_cast<int64_t>(*progress_ * 100);
    detail_ = byteCount(sent) + " of " + byteCount(total) + " (" + std::to_string(percent) + "%)";
  }
  show();
}

void TerminalUploadOverlay::showFailure(std::string message) {
  failed_ = true;
  detail_ = DisplayText::sanitized(message);
  button_ = "Dismiss";
  tooltip_ = "Dismiss (Escape)";
  show();
}

void TerminalUploadOverlay::choose() {
  if (!onAction) return;
  // The action usually removes the overlay: it runs from a copy.
  const std::function<void()> action = onAction;
  action();
}

void TerminalUploadOverlay::handleKey(const platform::KeyEvent& event) {
  const uint32_t held = event.modifierFlags & kFourModifiers;
  const bool escape = event.keyCode == kKeyEscape && held == 0;
  const bool controlC = held == platform::kModifierControl && event.charactersIgnoringModifiers == "c";
  const bool confirm = failed_ && held == 0 && (event.keyCode == kKeyReturn || event.keyCode == kKeyKeypadEnter);
  if (escape || controlC || confirm) choose();
}

void TerminalUploadOverlay::mouseDown(const platform::MouseEvent&) {
  if (superview() != nullptr && window() != nullptr) {
    for (const auto& sibling : superview()->subviews()) {
      if (auto* terminal = dynamic_cast<TerminalView*>(sibling.get())) {
        window()->makeFirstResponder(terminal);
        break;
      }
    }
  }
  if (failed_) choose();
}

platform::Rect TerminalUploadOverlay::cardFrame(double cardHeight) const {
  const platform::Size size = bounds().size;
  const double width = std::max(0.0, std::min(kCardWidth, size.width - 32));
  const double height = std::max(0.0, std::min(cardHeight, size.height - 16));
  return platform::makeRect((size.width - width) / 2, (size.height - height) / 2, width, height);
}

std::vector<platform::CursorRect> TerminalUploadOverlay::cursorRects() const {
  const platform::Rect b = bounds();
  return {{b.origin.x, b.origin.y, b.size.width, b.size.height, cursor()}};
}

// Rows from the top: the title, the bar (none after a failure), the
// detail wrapped at its width, and the button at the trailing edge.
void TerminalUploadOverlay::layout() {
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  const double wrap = detailWrapWidth();
  const double title = std::ceil(titleLabel_->sizeThatFits({wrap, kUnbounded}).height);
  const double detail = std::ceil(detailLabel_->sizeThatFits({wrap, kUnbounded}).height);
  const platform::Size buttonSize = actionButton_->sizeThatFits({wrap, kUnbounded});
  const double bar = failed_ ? 0 : kBarHeight + kSpacing;
  card_ =
      cardFrame(kInsetTop + title + kSpacing + bar + detail + kSpacing + buttonSize.height + kInsetBottom);
  const double left = card_.origin.x + kInsetSide;
  double y = card_.origin.y + kInsetTop;
  titleLabel_->setFrame(platform::makeRect(left, y, wrap, title));
  y += title + kSpacing;
  if (!failed_) {
    bar_->setFrame(platform::makeRect(left, y, wrap, kBarHeight));
    y += bar;
  }
  detailLabel_->setFrame(platform::makeRect(left, y, wrap, detail));
  y += detail + kSpacing;
  actionButton_->setFrame(
      platform::makeRect(left + wrap - buttonSize.width, y, buttonSize.width, buttonSize.height));
}

void TerminalUploadOverlay::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
  // The labels and the button are the desktop's widgets, in its colours.
  const bool dark = platform::DesktopAppearance::isDark();
  platform::GraphicsContext::addRoundedRect(cr, card_.insetBy(0.5, 0.5), 10);
  if (dark) {
    cairo_set_source_rgba(cr, 0.16, 0.16, 0.17, 0.98);
  } else {
    cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.98);
  }
  cairo_fill_preserve(cr);
  const double edge = dark ? 1 : 0;
  cairo_set_source_rgba(cr, edge, edge, edge, 0.15);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

double TerminalUploadOverlay::detailWrapWidth() const {
  const double width = bounds().size.width;
  return width - 32 >= kCardWidth ? kCardWidth - 32 : std::max(width - 64, 0.0);
}

}  // namespace orvane
