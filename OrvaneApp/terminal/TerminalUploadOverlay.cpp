#include "OrvaneApp/terminal/TerminalUploadOverlay.h"

#include <algorithm>
#include <charconv>

#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

constexpr uint16_t kKeyKeypadEnter = 104;
constexpr uint32_t kFourModifiers =
    platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;

std::string fixed(double value, int precision) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  return std::string(buffer, written.ptr);
}

}  // namespace

TerminalUploadOverlay::TerminalUploadOverlay() = default;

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
  setNeedsLayout();
}

void TerminalUploadOverlay::showFailure(std::string message) {
  failed_ = true;
  detail_ = std::move(message);
  button_ = "Dismiss";
  tooltip_ = "Dismiss (Escape)";
  setNeedsLayout();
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

double TerminalUploadOverlay::detailWrapWidth() const {
  const double width = bounds().size.width;
  return width - 32 >= kCardWidth ? kCardWidth - 32 : std::max(width - 64, 0.0);
}

}  // namespace orvane
